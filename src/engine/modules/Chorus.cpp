#include "Chorus.h"

#include <bit>
#include <cstdint>

namespace tamborel
{
namespace
{
    /** a where the condition holds, else b: a choice made on the bits, so that
        both sides are plain values and a loop of such choices vectorises (a
        choice between float expressions stays a branch while float operations
        may trap). */
    inline float chooseBits (bool condition, float a, float b) noexcept
    {
        const auto mask = 0u - (std::uint32_t) condition;
        return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (a) & mask) | (std::bit_cast<std::uint32_t> (b) & ~mask));
    }

    /** e^y for y in 0 .. 18: whole powers of two times the Taylor series of the
        rest (below ln 2 / 2, where eight terms leave under 1e-8). */
    inline float growthOf (float y) noexcept
    {
        const auto k = (int) (y * 1.44269504f + 0.5f);
        const auto whole = (float) k;
        // ln 2 split so that whole * its first part is exact.
        const auto r = (y - whole * 0.693145752f) - whole * 1.42860677e-6f;
        const auto series = 1.0f + r * (1.0f + r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f + r * (1.0f / 720.0f + r * (1.0f / 5040.0f)))))));
        return series * std::bit_cast<float> ((k + 127) << 23);
    }

    /** fastTanh's three ranges (cubic near zero, the exponential form, +-1 beyond
        9 and NaN kept), every one computed and the right one chosen on the bits:
        no library call and no branch, so that a chunk's worth vectorises. Within
        1.2e-7 of fastTanh and of the library's tanh. */
    inline float tanhWithoutBranches (float x) noexcept
    {
        constexpr std::uint32_t nearZeroBits = 0x3b83126fu; // 0.004f
        constexpr std::uint32_t nineBits = 0x41100000u;     // 9.0f
        constexpr std::uint32_t infinityBits = 0x7f800000u;
        const auto bits = std::bit_cast<std::uint32_t> (x);
        const auto magnitudeBits = bits & 0x7fffffffu;
        const auto sign = bits & 0x80000000u;
        const auto belowNine = magnitudeBits < nineBits;
        const auto magnitude = chooseBits (belowNine, std::bit_cast<float> (magnitudeBits), 9.0f);

        const auto cubic = x - x * x * x * (1.0f / 3.0f);
        const auto fromGrowth = 1.0f - 2.0f / (growthOf (2.0f * magnitude) + 1.0f);
        const auto signedFromGrowth = std::bit_cast<float> (std::bit_cast<std::uint32_t> (fromGrowth) | sign);
        const auto signedOne = std::bit_cast<float> (0x3f800000u | sign);
        const auto beyondNine = chooseBits (magnitudeBits > infinityBits, x, signedOne);
        return chooseBits (belowNine, chooseBits (magnitudeBits < nearZeroBits, cubic, signedFromGrowth), beyondNine);
    }

    /** The wet signal from the smoothed mean: soft saturation, its gain made up for. */
    inline float saturated (float smoothed) noexcept { return tanhWithoutBranches (smoothed * 1.3f) / 1.15f; }
} // namespace

void ChorusModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);

    smoothingCoefficient = sampleRate > 0.0f ? 1.0f - std::exp (-juce::MathConstants<float>::twoPi * 12000.0f / sampleRate) : 1.0f;

    if (sampleRate > 0.0f)
    {
        const auto& gains = spec.numChannels < 2 ? monoGains : stereoGains;
        for (size_t k = 0; k < voicesPerGroup; ++k)
            voiceDelays[k] = (baseDelayMs + extraDelayMs[k]) * sampleRate / 1000.0f;
        for (size_t g = 0; g < groups.size(); ++g)
        {
            auto& group = groups[g];
            group.gainSum = 0.0f;
            for (size_t k = 0; k < voicesPerGroup; ++k)
            {
                group.gains[k] = gains[g * voicesPerGroup + k];
                group.gainSum += group.gains[k];
            }
        }
    }

    reset();
}

void ChorusModule::reset()
{
    if (! (sampleRate > 0.0f))
        return;

    for (auto& group : groups)
    {
        group.ring.fill (0.0f);
        group.writeIndex = 0;
        group.phases = {};
        group.smoothed = 0.0f;
    }
}

float ChorusModule::modulationDepthFor (float depthPercent) noexcept
{
    if (! (depthPercent == depthOfModulation && sampleRate == rateOfModulation))
    {
        depthOfModulation = depthPercent;
        rateOfModulation = sampleRate;
        modulationInSamples = depthPercent / 100.0f * maximumModulationMs * sampleRate / 1000.0f;
    }
    return modulationInSamples;
}

float ChorusModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f || ! (sampleRate > 0.0f))
        return u * outputGain (output.swept (p));

    const auto frame = frameAt (p, wetMix, depth.snapshot(), rate.snapshot(), output.snapshot());
    auto& group = groupOf (channel);
    return chorusSample (u, group, tapsFor (lfosThenAdvance (group, frame), frame), frame);
}

void ChorusModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto channels = chunk.numChannels;
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto depthNow = depth.snapshot(), rateNow = rate.snapshot();
    if (chorusChunkInStages (chunk, progressAt, { mixNow, inputNow, outputNow, depthNow, rateNow }))
        return;

    const auto ready = sampleRate > 0.0f;

    // In stereo both groups' voices start at the same phases and move by the
    // same steps, frame by frame: one set of sines and taps then serves both channels.
    const auto sharedLfos = channels == 2 && groups[0].phases == groups[1].phases;

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto gainIn = inputGain (inputNow.at (p));
        const auto wetMix = mixNow.at (p);

        if (std::abs (wetMix) < 0.001f || ! ready)
        {
            const auto gainOut = outputGain (outputNow.at (p));
            chunk.applyGains (k, gainIn, gainOut);
            continue;
        }

        const auto frame = frameAt (p, wetMix, depthNow, rateNow, outputNow);
        if (sharedLfos)
        {
            const auto taps = tapsFor (lfosThenAdvance (groups[0], frame), frame);
            auto& left = chunk.channel (0)[k];
            auto& right = chunk.channel (1)[k];
            left = chorusSample (left * gainIn, groups[0], taps, frame);
            right = chorusSample (right * gainIn, groups[1], taps, frame);
            continue;
        }

        for (int c = 0; c < channels; ++c)
        {
            auto& group = groupOf (c);
            auto& x = chunk.channel (c)[k];
            x = chorusSample (x * gainIn, group, tapsFor (lfosThenAdvance (group, frame), frame), frame);
        }
    }

    if (sharedLfos)
        groups[1].phases = groups[0].phases;
}

// Each stage runs over the whole chunk before the next begins: the sines, the
// taps and the saturation of one sample no longer wait on the previous
// sample's smoothing, so they overlap. One set of LFOs serves both channels,
// as it does frame by frame.
bool ChorusModule::chorusChunkInStages (const ChainChunk& chunk, const float* progressAt, const ChunkSettings& now) noexcept
{
    const auto channels = (size_t) chunk.numChannels;
    const auto length = (size_t) chunk.length;
    const auto oneSetOfLfos = channels == 1 || (channels == 2 && groups[0].phases == groups[1].phases);
    if (! (sampleRate > 0.0f) || ! oneSetOfLfos || length > ChainChunk::maxLength)
        return false;
    if (length == 0)
        return true;
    if (! framesInStages (progressAt, length, now))
        return false; // a dry frame leaves the LFOs where they are: frame by frame

    lfosInStages (length);
    tapsInStages (length);
    for (size_t c = 0; c < channels; ++c)
        voicesInStages (chunk.channel ((int) c), c, length);
    smoothInStages (channels, length);
    for (size_t c = 0; c < channels; ++c)
        wetAndDryInStages (chunk.channel ((int) c), c, length);

    if (channels == 2)
        groups[1].phases = groups[0].phases;
    return true;
}

bool ChorusModule::framesInStages (const float* progressAt, size_t length, const ChunkSettings& now) noexcept
{
    auto& s = stages;
    for (size_t k = 0; k < length; ++k)
        s.wetFractions[k] = now.mix.at (progressAt[k]);
    for (size_t k = 0; k < length; ++k)
        if (std::abs (s.wetFractions[k]) < 0.001f)
            return false;
    for (size_t k = 0; k < length; ++k)
        s.wetFractions[k] /= 100.0f;

    // Settings that stay put give every frame the same values: worked out once.
    if (now.input.moves)
        for (size_t k = 0; k < length; ++k)
            s.inputGains[k] = inputGain (now.input.at (progressAt[k]));
    else
        std::fill_n (s.inputGains.begin(), length, inputGain (now.input.start));

    const auto shapeMoves = now.output.moves || now.depth.moves || now.rate.moves;
    for (size_t k = 0; k < (shapeMoves ? length : 1); ++k)
    {
        const auto frame = frameAt (progressAt[k], 0.0f, now.depth, now.rate, now.output);
        s.outputGains[k] = frame.outputGain;
        s.modulationDepths[k] = frame.modulationDepth;
        for (size_t v = 0; v < voicesPerGroup; ++v)
            s.steps[v][k] = frame.steps[v];
    }
    if (! shapeMoves)
    {
        std::fill_n (s.outputGains.begin(), length, s.outputGains[0]);
        std::fill_n (s.modulationDepths.begin(), length, s.modulationDepths[0]);
        for (auto& steps : s.steps)
            std::fill_n (steps.begin(), length, steps[0]);
    }
    return true;
}

void ChorusModule::lfosInStages (size_t length) noexcept
{
    auto& s = stages;
    // The voices side by side: each phase's chain of additions waits on its
    // own previous step only. On the way, whether oscillatorSine takes its
    // polynomial path for every phase, which are positive but for a NaN rate.
    auto polynomialRange = true;
    auto phases = groups[0].phases;
    for (size_t k = 0; k < length; ++k)
        for (size_t v = 0; v < voicesPerGroup; ++v)
        {
            s.phases[v][k] = phases[v];
            polynomialRange = polynomialRange & (phases[v] >= 0.0) & (phases[v] < 1.0e6);
            phases[v] += s.steps[v][k];
            if (phases[v] >= juce::MathConstants<double>::twoPi)
                phases[v] -= juce::MathConstants<double>::twoPi;
        }
    groups[0].phases = phases;

    for (size_t v = 0; v < voicesPerGroup; ++v)
        sinesInRuns (s.phases[v].data(), s.lfos[v].data(), length, polynomialRange);
}

namespace
{
    /** The sines of a run of phases reduced into one quadrant: one polynomial
        in one loop, which the compiler vectorises. */
    void sinesOfOneQuadrant (const double* reduced, float* sines, size_t length, int quadrant) noexcept
    {
        using namespace fastmath_detail;
        switch (quadrant)
        {
            case 0: for (size_t k = 0; k < length; ++k) sines[k] = (float) sinNearZero (reduced[k]); break;
            case 1: for (size_t k = 0; k < length; ++k) sines[k] = (float) cosNearZero (reduced[k]); break;
            case 2: for (size_t k = 0; k < length; ++k) sines[k] = (float) -sinNearZero (reduced[k]); break;
            default: for (size_t k = 0; k < length; ++k) sines[k] = (float) -cosNearZero (reduced[k]); break;
        }
    }
} // namespace

// What oscillatorSine gives, bit for bit, with the same reduction, but split
// into runs of phases in one quadrant: a slow LFO stays in one for hundreds of
// samples, and the quadrant's switch per phase kept the polynomials apart.
void ChorusModule::sinesInRuns (const double* phases, float* sines, size_t length, bool polynomialRange) noexcept
{
    using namespace fastmath_detail;
    if (! polynomialRange)
    {
        for (size_t k = 0; k < length; ++k)
            sines[k] = (float) oscillatorSine (phases[k]);
        return;
    }

    auto& s = stages;
    for (size_t k = 0; k < length; ++k)
    {
        // Below 1e6 the whole number of quarter turns fits an int: the same truncation.
        const auto whole = (int) (phases[k] * twoOverPi + 0.5);
        const auto quadrant = (double) whole;
        s.quadrants[k] = whole & 3;
        s.reducedPhases[k] = (phases[k] - quadrant * halfPiHigh) - quadrant * halfPiLow;
    }
    for (size_t start = 0; start < length;)
    {
        auto end = start + 1;
        while (end < length && s.quadrants[end] == s.quadrants[start])
            ++end;
        sinesOfOneQuadrant (s.reducedPhases.data() + start, sines + start, end - start, s.quadrants[start]);
        start = end;
    }
}

void ChorusModule::tapsInStages (size_t length) noexcept
{
    auto& s = stages;
    for (size_t v = 0; v < voicesPerGroup; ++v)
        for (size_t k = 0; k < length; ++k)
        {
            // tapsFor's limits chosen on the bits, so that the loop vectorises:
            // NaN and anything below 1 read the sample just written.
            const auto delay = voiceDelays[v] + s.lfos[v][k] * s.modulationDepths[k];
            const auto atLeastOne = chooseBits (delay >= 1.0f, delay, 1.0f);
            const auto limited = chooseBits (atLeastOne > (float) ringMask, (float) ringMask, atLeastOne);
            s.wholeDelays[v][k] = (int) limited;
            s.olderWeights[v][k] = limited - (float) s.wholeDelays[v][k];
        }
}

void ChorusModule::voicesInStages (const float* samples, size_t slot, size_t length) noexcept
{
    auto& s = stages;
    auto& group = groups[slot];
    auto writeIndex = group.writeIndex;
    for (size_t k = 0; k < length; ++k)
    {
        const auto u = samples[k] * s.inputGains[k];
        s.inputs[slot][k] = u;
        group.ring[(size_t) writeIndex] = std::isfinite (u) ? u : 0.0f;
        writeIndex = (writeIndex + 1) & ringMask;

        auto sum = 0.0f;
        for (size_t v = 0; v < voicesPerGroup; ++v)
        {
            const auto i1 = (writeIndex - s.wholeDelays[v][k]) & ringMask;
            const auto i0 = (i1 - 1) & ringMask;
            const auto older = s.olderWeights[v][k];
            const auto y = older * group.ring[(size_t) i0] + (1.0f - older) * group.ring[(size_t) i1];
            sum += y * group.gains[v];
        }
        s.means[slot][k] = sum;
    }
    group.writeIndex = writeIndex;

    // The sums into means in a loop of their own, where the divisions vectorise.
    const auto gainSum = group.gainSum;
    if (gainSum > 0.0f)
        for (size_t k = 0; k < length; ++k)
            s.means[slot][k] /= gainSum;
}

// The smoothers first run without the reset a non-finite value needs (it would
// put a select into each value's wait on the previous), both channels in one
// loop so that the two chains overlap; a chunk where one went non-finite is
// smoothed again with the reset.
void ChorusModule::smoothInStages (size_t channels, size_t length) noexcept
{
    auto& s = stages;
    const auto coefficient = smoothingCoefficient;
    std::array<float, 2> y { groups[0].smoothed, groups[1].smoothed };
    auto finite = true;
    if (channels == 2)
    {
        auto y0 = y[0], y1 = y[1];
        for (size_t k = 0; k < length; ++k)
        {
            y0 += (s.means[0][k] - y0) * coefficient;
            y1 += (s.means[1][k] - y1) * coefficient;
            s.smoothed[0][k] = y0;
            s.smoothed[1][k] = y1;
            finite = finite & std::isfinite (y0) & std::isfinite (y1);
        }
        y = { y0, y1 };
    }
    else
    {
        auto y0 = y[0];
        for (size_t k = 0; k < length; ++k)
        {
            y0 += (s.means[0][k] - y0) * coefficient;
            s.smoothed[0][k] = y0;
            finite = finite & std::isfinite (y0);
        }
        y[0] = y0;
    }

    if (finite)
    {
        for (size_t c = 0; c < channels; ++c)
            groups[c].smoothed = y[c];
        return;
    }

    for (size_t c = 0; c < channels; ++c)
    {
        auto& smoothed = groups[c].smoothed;
        for (size_t k = 0; k < length; ++k)
        {
            smoothed += (s.means[c][k] - smoothed) * coefficient;
            if (! std::isfinite (smoothed))
                smoothed = 0.0f;
            s.smoothed[c][k] = smoothed;
        }
    }
}

void ChorusModule::wetAndDryInStages (float* samples, size_t slot, size_t length) const noexcept
{
    const auto& s = stages;
    for (size_t k = 0; k < length; ++k)
    {
        const auto u = s.inputs[slot][k];
        const auto wet = saturated (s.smoothed[slot][k]);
        samples[k] = (u + (wet - u) * s.wetFractions[k]) * s.outputGains[k];
    }
}

ChorusModule::Frame ChorusModule::frameAt (float p, float wetMix, SweptPair::Snapshot depthNow, SweptPair::Snapshot rateNow,
                                           SweptPair::Snapshot outputNow) noexcept
{
    Frame frame;
    frame.outputGain = outputGain (outputNow.at (p));
    frame.wetFraction = wetMix / 100.0f;
    frame.modulationDepth = modulationDepthFor (depthNow.at (p));
    const auto sweptRate = rateNow.at (p);
    for (size_t k = 0; k < voicesPerGroup; ++k)
        frame.steps[k] = voiceSteps[k] (limitTo (sweptRate * rateFactors[k], 0.01f, 50.0f), sampleRate);
    return frame;
}

ChorusModule::Lfos ChorusModule::lfosThenAdvance (Group& group, const Frame& frame) noexcept
{
    Lfos lfos;
    for (size_t k = 0; k < voicesPerGroup; ++k)
        lfos[k] = sineThenAdvanceBy (group.phases[k], frame.steps[k]);
    return lfos;
}

ChorusModule::Taps ChorusModule::tapsFor (const Lfos& lfos, const Frame& frame) const noexcept
{
    Taps taps;
    for (size_t k = 0; k < voicesPerGroup; ++k)
    {
        // A delay of 1 reads the sample just written.
        auto delay = limitTo (voiceDelays[k] + lfos[k] * frame.modulationDepth, 1.0f, (float) ringMask);
        if (std::isnan (delay))
            delay = 1.0f;

        // Whole and fractional delay apart: a float position near the end of
        // the ring resolves only 1/1024 sample, enough to ripple the taps' level.
        taps.wholeDelays[k] = (int) delay;
        const auto delayFraction = delay - (float) taps.wholeDelays[k];
        taps.olderWeights[k] = delayFraction;
        taps.newerWeights[k] = 1.0f - delayFraction;
    }
    return taps;
}

// Inlined into the chunk loop, where the two channels' work can then overlap.
[[gnu::always_inline]] inline float ChorusModule::chorusSample (float u, Group& group, const Taps& taps, const Frame& frame) noexcept
{
    // Keep a non-finite sample out of the ring, where it would sound again 15 ms later.
    group.ring[(size_t) group.writeIndex] = std::isfinite (u) ? u : 0.0f;
    group.writeIndex = (group.writeIndex + 1) & ringMask;

    auto sum = 0.0f;
    for (size_t k = 0; k < voicesPerGroup; ++k)
    {
        const auto i1 = (group.writeIndex - taps.wholeDelays[k]) & ringMask;
        const auto i0 = (i1 - 1) & ringMask;
        const auto y = taps.olderWeights[k] * group.ring[(size_t) i0] + taps.newerWeights[k] * group.ring[(size_t) i1];
        sum += y * group.gains[k];
    }

    const auto mean = group.gainSum > 0.0f ? sum / group.gainSum : sum;

    group.smoothed += (mean - group.smoothed) * smoothingCoefficient;
    if (! std::isfinite (group.smoothed))
        group.smoothed = 0.0f;
    const auto wet = saturated (group.smoothed);

    return (u + (wet - u) * frame.wetFraction) * frame.outputGain;
}
} // namespace tamborel
