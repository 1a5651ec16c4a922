#include "LowPass.h"

#include <complex>

namespace tamborel
{
namespace
{
    constexpr float laterSectionQ = 0.707f;

    BiquadDesign passBand (FilterKind kind, double sampleRate, float frequency, float q) noexcept
    {
        return kind == FilterKind::lowPass ? ArrayDesigns::makeLowPass (sampleRate, frequency, q)
                                           : ArrayDesigns::makeHighPass (sampleRate, frequency, q);
    }

    BiquadDesign firstOrder (FilterKind kind, double sampleRate, float frequency) noexcept
    {
        return asBiquad (kind == FilterKind::lowPass ? ArrayDesigns::makeFirstOrderLowPass (sampleRate, frequency)
                                                     : ArrayDesigns::makeFirstOrderHighPass (sampleRate, frequency));
    }
} // namespace

namespace
{
    /** What a section does at a slope: the four designs a chain is built from. */
    enum class SectionRole
    {
        userQ,
        laterQ,
        firstOrder,
        allPass
    };

    SectionRole sectionRole (int section, int slope) noexcept
    {
        if (slope < 0 || slope > 4)
            return SectionRole::allPass;

        // Sections in use per slope: second order with the user Q, then 0.707,
        // with a first-order section closing the odd slopes.
        switch (section)
        {
            case 0: return SectionRole::userQ;
            case 1:
                if (slope == 1)
                    return SectionRole::firstOrder;
                return slope >= 2 ? SectionRole::laterQ : SectionRole::allPass;
            case 2:
                if (slope == 3)
                    return SectionRole::firstOrder;
                return slope == 4 ? SectionRole::laterQ : SectionRole::allPass;
            case 3: return slope == 4 ? SectionRole::laterQ : SectionRole::allPass;
            default: return SectionRole::allPass;
        }
    }

    BiquadDesign designFor (SectionRole role, FilterKind kind, double sampleRate, float frequency, float q) noexcept
    {
        switch (role)
        {
            case SectionRole::userQ: return passBand (kind, sampleRate, frequency, q);
            case SectionRole::laterQ: return passBand (kind, sampleRate, frequency, laterSectionQ);
            case SectionRole::firstOrder: return firstOrder (kind, sampleRate, frequency);
            case SectionRole::allPass:
            default: return ArrayDesigns::makeAllPass (sampleRate, frequency, juce::MathConstants<float>::sqrt2 * 0.5f);
        }
    }
} // namespace

BiquadDesign slopeSectionDesign (FilterKind kind, int section, int slope, double sampleRate, float frequency, float q) noexcept
{
    return designFor (sectionRole (section, slope), kind, sampleRate, frequency, q);
}

float shapeFilterOutput (float y) noexcept
{
    const auto magnitude = std::abs (y);
    if (! (magnitude > 0.667f))
        return y;
    const auto sign = y < 0.0f ? -1.0f : 1.0f;
    if (magnitude > 2.0f)
        return -sign;
    return sign * (1.5f * magnitude - 0.5f * magnitude * magnitude * magnitude);
}

void SignalHistoryBiquad::setDesign (const BiquadDesign& design) noexcept
{
    const auto a0 = design[3];
    if (! (std::abs (a0) > 0.0f))
        return;
    for (size_t k = 0; k < design.size(); ++k)
        coefficients[k] = design[k] / a0;
}

double SignalHistoryBiquad::magnitudeAt (double frequency, double sampleRate) const noexcept
{
    const auto w = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = std::polar (1.0, -2.0 * w);
    const auto numerator = (double) coefficients[0] + (double) coefficients[1] * z1 + (double) coefficients[2] * z2;
    const auto denominator = 1.0 + (double) coefficients[4] * z1 + (double) coefficients[5] * z2;
    return std::abs (numerator / denominator);
}

SlopedFilterModule::SlopedFilterModule (FilterKind filterKind, float defaultFrequency) noexcept
    : ModuleBase (percentMixAndGainsWithin (-24.0f, 24.0f)), kind (filterKind), freq (defaultFrequency)
{
}

void SlopedFilterModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    const auto rampSteps = (int) std::floor (0.01 * spec.sampleRate);
    frequencySmoother.setRampLength (rampSteps);
    qSmoother.setRampLength (rampSteps);
    reset();
}

void SlopedFilterModule::reset()
{
    for (auto& chain : chains)
        for (auto& section : chain)
            section.reset();

    frequencySmoother.snapTo (freq.get());
    qSmoother.snapTo (q.get());
    configuredFrequency = freq.get();
    configuredQ = q.get();
    if (sampleRate > 0.0f)
        configureBothChains (configuredFrequency, configuredQ);
}

void SlopedFilterModule::_configureFilterChain (Chain& chain, float frequency, float sectionQ, int slopeIndex) noexcept
{
    for (int section = 0; section < (int) chain.size(); ++section)
        chain[(size_t) section].setDesign (slopeSectionDesign (kind, section, slopeIndex, (double) sampleRate, frequency, sectionQ));
}

void SlopedFilterModule::configureBothChains (float frequency, float sectionQ) noexcept
{
    const auto limitedFrequency = frequency >= 20.0f ? std::min ({ frequency, 0.45f * sampleRate, 20000.0f }) : 20.0f;
    const auto limitedQ = sectionQ >= 0.1f ? std::min (sectionQ, 18.0f) : 0.1f;
    const auto slopeValue = slope.get();
    const auto slopeIndex = slopeValue >= 1.0f ? (int) std::min (slopeValue, 4.0f) : 0;

    // A sweeping cutoff rebuilds the sections every sample: each distinct design
    // is worked out once and handed to every section and chain that uses it.
    std::array<BiquadDesign, 4> designs {};
    std::array<bool, 4> designed {};
    for (int section = 0; section < (int) Chain().size(); ++section)
    {
        const auto role = sectionRole (section, slopeIndex);
        const auto r = (size_t) role;
        if (! designed[r])
        {
            designs[r] = designFor (role, kind, (double) sampleRate, limitedFrequency, limitedQ);
            designed[r] = true;
        }
        for (auto& chain : chains)
            chain[(size_t) section].setDesign (designs[r]);
    }
}

forcedinline float SlopedFilterModule::finishSample (float x, float y, const Frame& frame) noexcept
{
    y = shapeFilterOutput (y);
    return (x + (y - x) * frame.mix / 100.0f) * frame.outputGain;
}

forcedinline float SlopedFilterModule::filterSample (float x, Chain& chain, const Frame& frame) noexcept
{
    auto y = x;
    for (auto& section : chain)
        y = section.processSample (y);
    if (! std::isfinite (y))
    {
        // A bad sample would stay in the sections' memory for good.
        for (auto& section : chain)
            section.reset();
        y = 0.0f;
    }
    return finishSample (x, y, frame);
}

bool SlopedFilterModule::runSectionBySection (const ChainChunk& chunk, const float* progressAt, SweptPair::Snapshot inputNow,
                                              SweptPair::Snapshot mixNow, SweptPair::Snapshot outputNow) noexcept
{
    // Each section's output depends only on its own input and memory, so running
    // one section over the whole chunk before the next gives every float the
    // frame-by-frame order gives. Only each section's own feedback then binds
    // the pace, not the four sections chained within every sample.
    constexpr int longest = 256;
    if (chunk.length > longest)
        return false;

    std::array<Frame, longest> frames;
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        frames[(size_t) k] = { inputGain (inputNow.at (p)), mixNow.at (p), outputGain (outputNow.at (p)) };
        // With the mix off a frame leaves the sections alone.
        if (std::abs (frames[(size_t) k].mix) < 0.001f)
            return false;
    }

    const auto channels = (size_t) chunk.numChannels;
    std::array<std::array<float, longest>, 2> dry, wet;
    for (size_t c = 0; c < channels; ++c)
        for (int k = 0; k < chunk.length; ++k)
            dry[c][(size_t) k] = wet[c][(size_t) k] = chunk.channel ((int) c)[k] * frames[(size_t) k].inputGain;

    // The two channels' sections side by side, so that their feedback overlaps.
    auto sections = chains;
    for (size_t s = 0; s < sections[0].size(); ++s)
    {
        auto left = sections[0][s], right = sections[1][s];
        if (channels == 2)
            for (int k = 0; k < chunk.length; ++k)
            {
                wet[0][(size_t) k] = left.processSample (wet[0][(size_t) k]);
                wet[1][(size_t) k] = right.processSample (wet[1][(size_t) k]);
            }
        else
            for (int k = 0; k < chunk.length; ++k)
                wet[0][(size_t) k] = left.processSample (wet[0][(size_t) k]);
        sections[0][s] = left;
        sections[1][s] = right;
    }

    // A non-finite sample resets its chain at that frame, which changes what
    // the sections give afterwards: leave such a chunk to the frame-by-frame loop.
    auto finite = true;
    for (size_t c = 0; c < channels; ++c)
        for (int k = 0; k < chunk.length; ++k)
            finite = finite && std::isfinite (wet[c][(size_t) k]);
    if (! finite)
        return false;

    chains = sections;
    for (size_t c = 0; c < channels; ++c)
        for (int k = 0; k < chunk.length; ++k)
            chunk.channel ((int) c)[k] = finishSample (dry[c][(size_t) k], wet[c][(size_t) k], frames[(size_t) k]);
    return true;
}

float SlopedFilterModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const Frame frame { inputGain (input.swept (p)), mix.swept (p), outputGain (output.swept (p)) };
    const auto x = sample * frame.inputGain;
    if (std::abs (frame.mix) < 0.001f)
        return x * frame.outputGain;

    stepRampsTowards (freq.swept (p), q.swept (p));
    return filterSample (x, chains[(size_t) (channel & 1)], frame);
}

void SlopedFilterModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto inputNow = input.snapshot(), mixNow = mix.snapshot(), outputNow = output.snapshot();
    const auto freqNow = freq.snapshot(), qNow = q.snapshot();

    // Settings and ramps at rest: no channel sample would move the sections'
    // design, so the frames need no ramp steps and the sections can live in
    // locals (the samples written through the channel pointers could otherwise
    // alias them) with both channels of a frame side by side.
    const auto atRest = ! freqNow.moves && ! qNow.moves && rampsRestAt (freqNow.start, qNow.start);
    if (atRest && chunk.numChannels <= 2 && runSectionBySection (chunk, progressAt, inputNow, mixNow, outputNow))
        return;

    if (atRest && chunk.numChannels <= 2)
    {
        auto left = chains[0], right = chains[1];
        const auto stereo = chunk.numChannels == 2;
        auto* leftSamples = chunk.channel (0);
        auto* rightSamples = stereo ? chunk.channel (1) : nullptr;
        for (int k = 0; k < chunk.length; ++k)
        {
            const auto p = progressAt[k];
            const Frame frame { inputGain (inputNow.at (p)), mixNow.at (p), outputGain (outputNow.at (p)) };
            const auto dry = std::abs (frame.mix) < 0.001f;
            const auto x = leftSamples[k] * frame.inputGain;
            leftSamples[k] = dry ? x * frame.outputGain : filterSample (x, left, frame);
            if (stereo)
            {
                const auto xRight = rightSamples[k] * frame.inputGain;
                rightSamples[k] = dry ? xRight * frame.outputGain : filterSample (xRight, right, frame);
            }
        }
        chains[0] = left;
        chains[1] = right;
        return;
    }

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const Frame frame { inputGain (inputNow.at (p)), mixNow.at (p), outputGain (outputNow.at (p)) };
        const auto dry = std::abs (frame.mix) < 0.001f;
        const auto frequencyTarget = freqNow.at (p), qTarget = qNow.at (p);
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& s = chunk.channel (c)[k];
            const auto x = s * frame.inputGain;
            if (dry)
            {
                s = x * frame.outputGain;
                continue;
            }
            // Each channel sample steps the ramps, as the sample-by-sample path does.
            stepRampsTowards (frequencyTarget, qTarget);
            s = filterSample (x, chains[(size_t) (c & 1)], frame);
        }
    }
}

bool SlopedFilterModule::rampsRestAt (float frequencyTarget, float qTarget) const noexcept
{
    // An exactly equal target is ignored by the ramps; a resting ramp then holds
    // its value, and the sections were built for a value within the tolerances.
    return frequencySmoother.getTargetValue() == frequencyTarget && qSmoother.getTargetValue() == qTarget && ! frequencySmoother.isRamping()
           && ! qSmoother.isRamping() && ! (std::abs (frequencySmoother.getCurrentValue() - configuredFrequency) > 0.1f)
           && ! (std::abs (qSmoother.getCurrentValue() - configuredQ) > 0.001f);
}

void SlopedFilterModule::stepRampsTowards (float frequencyTarget, float qTarget) noexcept
{
    frequencySmoother.setTargetValue (frequencyTarget);
    qSmoother.setTargetValue (qTarget);
    const auto smoothFrequency = frequencySmoother.getNextValue();
    const auto smoothQ = qSmoother.getNextValue();

    if (std::abs (smoothFrequency - configuredFrequency) > 0.1f || std::abs (smoothQ - configuredQ) > 0.001f)
    {
        if (sampleRate > 0.0f)
            configureBothChains (smoothFrequency, smoothQ);
        configuredFrequency = smoothFrequency;
        configuredQ = smoothQ;
    }
}

double SlopedFilterModule::chainMagnitudeAt (int channel, double frequency) const noexcept
{
    double magnitude = 1.0;
    for (const auto& section : chains[(size_t) (channel & 1)])
        magnitude *= section.magnitudeAt (frequency, (double) sampleRate);
    return magnitude;
}
} // namespace tamborel
