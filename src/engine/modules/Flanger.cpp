#include "Flanger.h"

namespace tamborel
{
void FlangerModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    reset();
}

void FlangerModule::reset()
{
    for (auto& group : groups)
    {
        group.ring.fill (0.0f);
        group.writeIndex = 0;
        group.feedbackSample = 0.0f;
        group.blockerInput = group.blockerOutput = 0.0f;
    }
    groups[0].lfoPhase = 0.0;
    groups[1].lfoPhase = juce::MathConstants<double>::pi;
}

float FlangerModule::delayInSamples (float depthPercent, float lfo, float sampleRate) noexcept
{
    return delayForSwing (swingMilliseconds (depthPercent), lfo, sampleRate);
}

float FlangerModule::delayForSwing (float swingMilliseconds, float lfo, float sampleRate) noexcept
{
    const auto milliseconds = 5.05f + swingMilliseconds * lfo;
    const auto seconds = milliseconds > 10.0f ? 0.01f : (milliseconds < 0.1f ? 0.0001f : milliseconds / 1000.0f);
    return limitTo (seconds * sampleRate, 1.0f, (float) (ringSize - 1));
}

FlangerModule::ReadPoint FlangerModule::readPoint (int writeIndex, float delay) noexcept
{
    // A delay of 1 reads the sample just written. The whole and fractional
    // delay are taken apart and the index wrapped in integers: as a float
    // position, a write index minus delay of -1e-7 plus the ring size rounds
    // to exactly ringSize, one past the ring.
    if (! (delay >= 1.0f))
        delay = 1.0f; // also NaN
    const auto wholeDelay = juce::jmin ((int) delay, ringSize - 1);
    const auto delayFraction = delay - (float) wholeDelay;
    // The ring's size is a power of two: masking wraps negative indices too.
    ReadPoint point;
    point.second = (writeIndex - wholeDelay) & ringMask;
    point.first = (point.second - 1) & ringMask;
    point.fraction = 1.0f - delayFraction;
    if (delayFraction == 0.0f)
    {
        point.first = point.second;
        point.second = (point.first + 1) & ringMask;
        point.fraction = 0.0f;
    }
    return point;
}

float FlangerModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f || ! (sampleRate > 0.0f))
        return u * outputGain (output.swept (p));

    const Frame frame { limitTo (rate.swept (p), 0.01f, 50.0f), swingMilliseconds (depth.swept (p)), feedback.swept (p), outputGain (output.swept (p)),
                        wetMix * 0.01f };
    return flangerSample (u, groupOf (channel), frame);
}

void FlangerModule::processChunk (const ChainChunk& chunk) noexcept
{
    // Beyond two channels the second group's LFO moves once per channel in a frame.
    if (chunk.numChannels > 2 || ! (sampleRate > 0.0f))
    {
        processChunkFrameByFrame (chunk);
        return;
    }

    if (runInPiecesAPlanHolds (chunk, [this] (const ChainChunk& piece) { processChunk (piece); }))
        return;

    // Stage by stage: every frame's delay first (no sample feeds the LFOs, so
    // their sines overlap, two at a time), then the line itself.
    ChunkPlan plan;
    planFrames (chunk, plan);
    for (int c = 0; c < chunk.numChannels; ++c)
        planDelays (chunk.length, groups[(size_t) c], plan, plan.delays[(size_t) c]);

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto slot = (size_t) k;
        if (! plan.wet[slot])
        {
            chunk.applyGains (k, plan.gainIn[slot], plan.gainOut[slot]);
            continue;
        }
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = delayedSample (x * plan.gainIn[slot], groups[(size_t) c], plan.delays[(size_t) c][slot], plan.feedbackAmount[slot],
                               plan.wetFraction[slot], plan.gainOut[slot]);
        }
    }
}

void FlangerModule::planFrames (const ChainChunk& chunk, ChunkPlan& plan) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto depthNow = depth.snapshot(), rateNow = rate.snapshot(), feedbackNow = feedback.snapshot();

    const auto length = chunk.length;
    fillFrames (plan.gainIn, length, progressAt, inputNow.moves, [&] (float p) { return inputGain (inputNow.at (p)); });
    fillFrames (plan.gainOut, length, progressAt, outputNow.moves, [&] (float p) { return outputGain (outputNow.at (p)); });
    fillFrames (plan.wet, length, progressAt, mixNow.moves, [&] (float p) { return ! (std::abs (mixNow.at (p)) < 0.001f); });
    fillFrames (plan.wetFraction, length, progressAt, mixNow.moves, [&] (float p) { return mixNow.at (p) * 0.01f; });
    fillFrames (plan.swing, length, progressAt, depthNow.moves, [&] (float p) { return swingMilliseconds (depthNow.at (p)); });
    fillFrames (plan.feedbackAmount, length, progressAt, feedbackNow.moves, [&] (float p) { return feedbackNow.at (p); });
    // Every group's step is the same function of the rate: one cache serves them all.
    fillFrames (plan.lfoSteps, length, progressAt, rateNow.moves,
                [&] (float p) { return groups[0].lfoStep (limitTo (rateNow.at (p), 0.01f, 50.0f), sampleRate); });
}

void FlangerModule::planDelays (int length, Group& group, ChunkPlan& plan, PerFrame<float>& delays) noexcept
{
    // A dry frame gets a delay nobody reads.
    planLfoValues (length, group.lfoPhase, plan);
    for (int k = 0; k < length; ++k)
        delays[(size_t) k] = delayForSwing (plan.swing[(size_t) k], plan.lfos[(size_t) k], sampleRate);
}

void FlangerModule::processChunkFrameByFrame (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto depthNow = depth.snapshot(), rateNow = rate.snapshot(), feedbackNow = feedback.snapshot();
    const auto ready = sampleRate > 0.0f;

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto gainIn = inputGain (inputNow.at (p));
        const auto gainOut = outputGain (outputNow.at (p));
        const auto wetMix = mixNow.at (p);

        if (std::abs (wetMix) < 0.001f || ! ready)
        {
            chunk.applyGains (k, gainIn, gainOut);
            continue;
        }

        const Frame frame { limitTo (rateNow.at (p), 0.01f, 50.0f), swingMilliseconds (depthNow.at (p)), feedbackNow.at (p), gainOut,
                            wetMix * 0.01f };
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = flangerSample (x * gainIn, groupOf (c), frame);
        }
    }
}

float FlangerModule::flangerSample (float u, Group& group, const Frame& frame) noexcept
{
    const auto lfo = sineThenAdvanceBy (group.lfoPhase, group.lfoStep (frame.lfoRate, sampleRate));

    return delayedSample (u, group, delayForSwing (frame.swingMilliseconds, lfo, sampleRate), frame.feedbackAmount, frame.wetFraction,
                          frame.outputGain);
}

// Inlined into the chunk loop, where the two groups' work can then overlap.
[[gnu::always_inline]] inline float FlangerModule::delayedSample (float u, Group& group, float delay, float feedbackAmount, float wetFraction,
                                                                  float gainOut) noexcept
{
    auto fedBack = u + feedbackAmount * group.feedbackSample;
    if (! std::isfinite (fedBack))
        fedBack = 0.0f; // keep a bad sample from circulating in the loop
    group.ring[(size_t) group.writeIndex] = fedBack;
    group.writeIndex = (group.writeIndex + 1) & ringMask;

    const auto point = readPoint (group.writeIndex, delay);
    const auto y = (1.0f - point.fraction) * group.ring[(size_t) point.first] + point.fraction * group.ring[(size_t) point.second];

    auto blocked = (y - group.blockerInput) + 0.995f * group.blockerOutput;
    if (! std::isfinite (blocked))
    {
        // An overflow from a huge input: restart the loop rather than carry inf in it.
        blocked = 0.0f;
        group.blockerInput = group.blockerOutput = 0.0f;
        group.ring.fill (0.0f);
    }
    group.blockerInput = std::isfinite (y) ? y : 0.0f;
    group.blockerOutput = blocked;
    group.feedbackSample = blocked;

    const auto m = wetFraction;
    return ((1.0f - m) * u + m * (u + blocked)) * gainOut;
}
} // namespace tamborel
