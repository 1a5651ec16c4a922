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

    // Stage by stage: every frame's LFO sines and taps first (no sample feeds
    // the LFOs, so they run side by side), then the ring itself.
    planFrames (chunk);
    planLfos (chunk.length);
    planTaps (chunk.length);

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto slot = (size_t) k;
        if (! plan.wet[slot])
        {
            chunk.applyGains (k, plan.gainIn[slot], plan.gainOut[slot]);
            continue;
        }
        const auto taps = plannedTaps (slot);
        const Frame frame { plan.gainOut[slot], plan.wetFraction[slot], plan.modulationDepth[slot], {} };
        for (int c = 0; c < channels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = chorusSample (x * plan.gainIn[slot], groups[(size_t) c], taps, frame);
        }
    }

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

void ChorusModule::planLfos (int length) noexcept
{
    // The voices side by side: each phase's chain of additions waits on its
    // own previous step only. A dry frame gets phase 0 and a sine nobody reads.
    // On the way, whether oscillatorSine takes its polynomial path for every
    // phase, which are positive but for a NaN rate.
    auto polynomialRange = true;
    auto phases = groups[0].phases;
    for (int k = 0; k < length; ++k)
    {
        const auto slot = (size_t) k;
        const auto wet = plan.wet[slot];
        for (size_t v = 0; v < voicesPerGroup; ++v)
        {
            plan.phases[v][slot] = wet ? phases[v] : 0.0;
            polynomialRange = polynomialRange & (phases[v] >= 0.0) & (phases[v] < 1.0e6);
            if (wet)
                advanceOscillatorPhase (phases[v], plan.steps[v][slot]);
        }
    }
    groups[0].phases = phases;

    for (size_t v = 0; v < voicesPerGroup; ++v)
        oscillatorSinesInRuns (plan.phases[v].data(), plan.lfos[v].data(), (size_t) length, polynomialRange);
}

void ChorusModule::planTaps (int length) noexcept
{
    for (size_t v = 0; v < voicesPerGroup; ++v)
        for (size_t k = 0; k < (size_t) length; ++k)
        {
            // tapsFor's limits chosen on the bits, so that the loop vectorises:
            // NaN and anything below 1 read the sample just written.
            const auto delay = voiceDelays[v] + plan.lfos[v][k] * plan.modulationDepth[k];
            const auto atLeastOne = chooseBits (delay >= 1.0f, delay, 1.0f);
            const auto limited = chooseBits (atLeastOne > (float) ringMask, (float) ringMask, atLeastOne);
            plan.wholeDelays[v][k] = (int) limited;
            plan.olderWeights[v][k] = limited - (float) plan.wholeDelays[v][k];
        }
}

ChorusModule::Taps ChorusModule::plannedTaps (size_t frame) const noexcept
{
    Taps taps;
    for (size_t v = 0; v < voicesPerGroup; ++v)
    {
        taps.wholeDelays[v] = plan.wholeDelays[v][frame];
        taps.olderWeights[v] = plan.olderWeights[v][frame];
        taps.newerWeights[v] = 1.0f - plan.olderWeights[v][frame];
    }
    return taps;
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
