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

BiquadDesign slopeSectionDesign (FilterKind kind, int section, int slope, double sampleRate, float frequency, float q) noexcept
{
    const auto allPass = [&] { return ArrayDesigns::makeAllPass (sampleRate, frequency, juce::MathConstants<float>::sqrt2 * 0.5f); };
    if (slope < 0 || slope > 4)
        return allPass();

    // Sections in use per slope: second order with the user Q, then 0.707,
    // with a first-order section closing the odd slopes.
    switch (section)
    {
        case 0: return passBand (kind, sampleRate, frequency, q);
        case 1:
            if (slope == 1)
                return firstOrder (kind, sampleRate, frequency);
            return slope >= 2 ? passBand (kind, sampleRate, frequency, laterSectionQ) : allPass();
        case 2:
            if (slope == 3)
                return firstOrder (kind, sampleRate, frequency);
            return slope == 4 ? passBand (kind, sampleRate, frequency, laterSectionQ) : allPass();
        case 3: return slope == 4 ? passBand (kind, sampleRate, frequency, laterSectionQ) : allPass();
        default: return allPass();
    }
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

    for (auto& chain : chains)
        _configureFilterChain (chain, limitedFrequency, limitedQ, slopeIndex);
}

float SlopedFilterModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto x = sample * inputGain (input.swept (p));
    const auto sweptMix = mix.swept (p);
    if (std::abs (sweptMix) < 0.001f)
        return x * outputGain (output.swept (p));

    frequencySmoother.setTargetValue (freq.swept (p));
    qSmoother.setTargetValue (q.swept (p));
    const auto smoothFrequency = frequencySmoother.getNextValue();
    const auto smoothQ = qSmoother.getNextValue();

    if (std::abs (smoothFrequency - configuredFrequency) > 0.1f || std::abs (smoothQ - configuredQ) > 0.001f)
    {
        if (sampleRate > 0.0f)
            configureBothChains (smoothFrequency, smoothQ);
        configuredFrequency = smoothFrequency;
        configuredQ = smoothQ;
    }

    auto& chain = chains[(size_t) (channel & 1)];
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
    y = shapeFilterOutput (y);

    return (x + (y - x) * sweptMix / 100.0f) * outputGain (output.swept (p));
}

double SlopedFilterModule::chainMagnitudeAt (int channel, double frequency) const noexcept
{
    double magnitude = 1.0;
    for (const auto& section : chains[(size_t) (channel & 1)])
        magnitude *= section.magnitudeAt (frequency, (double) sampleRate);
    return magnitude;
}
} // namespace tamborel
