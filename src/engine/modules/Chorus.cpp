#include "Chorus.h"

namespace tamborel
{
namespace
{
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
    // Groups whose LFOs have drifted apart (the channel count changed), or a
    // third channel moving the second group's LFOs once more in a frame, are
    // left to process().
    const auto channels = chunk.numChannels;
    const auto oneSetOfLfos = channels == 1 || (channels == 2 && groups[0].phases == groups[1].phases);
    if (! oneSetOfLfos || ! (sampleRate > 0.0f))
    {
        processSampleBySample (*this, chunk);
        return;
    }

    if (runInPiecesAPlanHolds (chunk, [this] (const ChainChunk& piece) { processChunk (piece); }))
        return;

    // Each stage runs over the chunk's wet frames before the next begins: the
    // sines, the taps and the saturation of one sample no longer wait on the
    // previous sample's smoothing, so they overlap.
    planFrames (chunk);
    packWetFrames (chunk);
    planLfos();
    planTaps();
    for (size_t c = 0; c < (size_t) channels; ++c)
        voicesStage (c);
    smoothStage ((size_t) channels);
    for (size_t c = 0; c < (size_t) channels; ++c)
        wetAndDryStage (c);
    unpackWetFrames (chunk);

    if (channels == 2)
        groups[1].phases = groups[0].phases;
}

void ChorusModule::planFrames (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto depthNow = depth.snapshot(), rateNow = rate.snapshot();

    const auto length = chunk.length;
    fillFrames (plan.gainIn, length, progressAt, inputNow.moves, [&] (float p) { return inputGain (inputNow.at (p)); });
    fillFrames (plan.gainOut, length, progressAt, outputNow.moves, [&] (float p) { return outputGain (outputNow.at (p)); });
    fillFrames (plan.wet, length, progressAt, mixNow.moves, [&] (float p) { return ! (std::abs (mixNow.at (p)) < 0.001f); });
    fillFrames (plan.wetFraction, length, progressAt, mixNow.moves, [&] (float p) { return mixNow.at (p) / 100.0f; });
    fillFrames (plan.modulationDepth, length, progressAt, depthNow.moves, [&] (float p) { return modulationDepthFor (depthNow.at (p)); });
    for (size_t v = 0; v < voicesPerGroup; ++v)
        fillFrames (plan.steps[v], length, progressAt, rateNow.moves,
                    [&] (float p) { return voiceSteps[v] (limitTo (rateNow.at (p) * rateFactors[v], 0.01f, 50.0f), sampleRate); });
}

void ChorusModule::packWetFrames (const ChainChunk& chunk) noexcept
{
    auto& s = plan;
    const auto length = chunk.length;
    auto count = 0;
    for (int k = 0; k < length; ++k)
    {
        s.wetFrames[(size_t) count] = k;
        count += s.wet[(size_t) k] ? 1 : 0;
    }
    s.wetCount = count;
    for (size_t c = 0; c < (size_t) chunk.numChannels; ++c)
        s.wetSamples[c] = chunk.channel ((int) c);
    if (count == length)
        return;

    // The dry frames through their gains at once; the wet frames' samples
    // packed apart, their planned values moved down over the dry frames' (in
    // place: a wet frame's place is never past its frame).
    for (size_t c = 0; c < (size_t) chunk.numChannels; ++c)
    {
        auto* samples = chunk.channel ((int) c);
        for (size_t k = 0; k < (size_t) length; ++k)
            if (! s.wet[k])
                samples[k] = samples[k] * s.gainIn[k] * s.gainOut[k];
        for (size_t i = 0; i < (size_t) count; ++i)
            s.packedSamples[c][i] = samples[s.wetFrames[i]];
        s.wetSamples[c] = s.packedSamples[c].data();
    }
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const auto k = (size_t) s.wetFrames[i];
        s.gainIn[i] = s.gainIn[k];
        s.gainOut[i] = s.gainOut[k];
        s.wetFraction[i] = s.wetFraction[k];
        s.modulationDepth[i] = s.modulationDepth[k];
        for (size_t v = 0; v < voicesPerGroup; ++v)
            s.steps[v][i] = s.steps[v][k];
    }
}

void ChorusModule::unpackWetFrames (const ChainChunk& chunk) noexcept
{
    auto& s = plan;
    if (s.wetCount == chunk.length)
        return;
    for (size_t c = 0; c < (size_t) chunk.numChannels; ++c)
    {
        auto* samples = chunk.channel ((int) c);
        for (size_t i = 0; i < (size_t) s.wetCount; ++i)
            samples[s.wetFrames[i]] = s.packedSamples[c][i];
    }
}

void ChorusModule::planLfos() noexcept
{
    // The voices side by side: each phase's chain of additions waits on its
    // own previous step only. On the way, whether oscillatorSine takes its
    // polynomial path for every phase, which are positive but for a NaN rate.
    auto& s = plan;
    const auto count = (size_t) s.wetCount;
    auto polynomialRange = true;
    auto phases = groups[0].phases;
    for (size_t i = 0; i < count; ++i)
        for (size_t v = 0; v < voicesPerGroup; ++v)
        {
            s.phases[v][i] = phases[v];
            polynomialRange = polynomialRange & (phases[v] >= 0.0) & (phases[v] < 1.0e6);
            advanceOscillatorPhase (phases[v], s.steps[v][i]);
        }
    groups[0].phases = phases;

    for (size_t v = 0; v < voicesPerGroup; ++v)
        oscillatorSinesInRuns (s.phases[v].data(), s.lfos[v].data(), count, polynomialRange);
}

void ChorusModule::planTaps() noexcept
{
    auto& s = plan;
    const auto count = (size_t) s.wetCount; // held apart from the stores below, so the loop vectorises
    for (size_t v = 0; v < voicesPerGroup; ++v)
        for (size_t i = 0; i < count; ++i)
        {
            // tapsFor's limits chosen on the bits, so that the loop vectorises:
            // NaN and anything below 1 read the sample just written.
            const auto delay = voiceDelays[v] + s.lfos[v][i] * s.modulationDepth[i];
            const auto atLeastOne = chooseBits (delay >= 1.0f, delay, 1.0f);
            const auto limited = chooseBits (atLeastOne > (float) ringMask, (float) ringMask, atLeastOne);
            s.wholeDelays[v][i] = (int) limited;
            s.olderWeights[v][i] = limited - (float) s.wholeDelays[v][i];
        }
}

// chorusSample's ring and voices over the wet frames.
void ChorusModule::voicesStage (size_t slot) noexcept
{
    auto& s = plan;
    auto& group = groups[slot];
    const auto count = (size_t) s.wetCount;
    const auto* samples = s.wetSamples[slot];
    auto writeIndex = group.writeIndex;
    for (size_t i = 0; i < count; ++i)
    {
        const auto u = samples[i] * s.gainIn[i];
        s.inputs[slot][i] = u;
        // Keep a non-finite sample out of the ring, where it would sound again 15 ms later.
        group.ring[(size_t) writeIndex] = std::isfinite (u) ? u : 0.0f;
        writeIndex = (writeIndex + 1) & ringMask;

        auto sum = 0.0f;
        for (size_t v = 0; v < voicesPerGroup; ++v)
        {
            const auto i1 = (writeIndex - s.wholeDelays[v][i]) & ringMask;
            const auto i0 = (i1 - 1) & ringMask;
            const auto older = s.olderWeights[v][i];
            const auto y = older * group.ring[(size_t) i0] + (1.0f - older) * group.ring[(size_t) i1];
            sum += y * group.gains[v];
        }
        s.means[slot][i] = sum;
    }
    group.writeIndex = writeIndex;

    // The sums into means in a loop of their own, where the divisions vectorise.
    const auto gainSum = group.gainSum;
    if (gainSum > 0.0f)
        for (size_t i = 0; i < count; ++i)
            s.means[slot][i] /= gainSum;
}

// The smoothers first run without the reset a non-finite value needs (it would
// put a select into each value's wait on the previous), both channels in one
// loop so that the two chains overlap; a chunk where one went non-finite is
// smoothed again with the reset.
void ChorusModule::smoothStage (size_t channels) noexcept
{
    auto& s = plan;
    const auto count = (size_t) s.wetCount;
    const auto coefficient = smoothingCoefficient;
    std::array<float, 2> y { groups[0].smoothed, groups[1].smoothed };
    auto finite = true;
    if (channels == 2)
    {
        auto y0 = y[0], y1 = y[1];
        for (size_t i = 0; i < count; ++i)
        {
            y0 += (s.means[0][i] - y0) * coefficient;
            y1 += (s.means[1][i] - y1) * coefficient;
            s.smoothed[0][i] = y0;
            s.smoothed[1][i] = y1;
            finite = finite & std::isfinite (y0) & std::isfinite (y1);
        }
        y = { y0, y1 };
    }
    else
    {
        auto y0 = y[0];
        for (size_t i = 0; i < count; ++i)
        {
            y0 += (s.means[0][i] - y0) * coefficient;
            s.smoothed[0][i] = y0;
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
        for (size_t i = 0; i < count; ++i)
        {
            smoothed += (s.means[c][i] - smoothed) * coefficient;
            if (! std::isfinite (smoothed))
                smoothed = 0.0f;
            s.smoothed[c][i] = smoothed;
        }
    }
}

// The wet samples in a loop of their own, where the tanh vectorises.
void ChorusModule::wetAndDryStage (size_t slot) noexcept
{
    const auto& s = plan;
    auto* samples = s.wetSamples[slot];
    for (size_t i = 0; i < (size_t) s.wetCount; ++i)
    {
        const auto u = s.inputs[slot][i];
        const auto wet = saturated (s.smoothed[slot][i]);
        samples[i] = (u + (wet - u) * s.wetFraction[i]) * s.gainOut[i];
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
