/*
 * Passes each sample through a feedback loop of first-order all-pass stages and adds the result to
 * the dry signal, with one LFO-driven coefficient shared by a group's stages. One or two channels
 * take the planned route, where gains, mix and coefficients for the chunk are worked out before a
 * sample enters the stages; more channels, or a missing sample rate, take the frame-by-frame loop.
 * Both routes and the single-sample call end in stagesSample and carry the same group state: stage
 * memories, feedback sample and LFO phase. Without a positive sample rate only the input and
 * output gains apply.
 */
#include "Phaser.h"

#include <cstring>

namespace tamborel
{
void PhaserModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    if (sampleRate > 0.0f)
    {
        const auto halfRate = 0.5f * sampleRate;
        // At 48 kHz half the rate is 24000, giving 0.0083 and 0.1667. At 8 kHz the upper corner
        // would be exactly 1, so the limit holds it at 0.9999.
        sweepMinimum = limitTo (200.0f / halfRate, 0.0001f, 0.9999f);
        sweepMaximum = limitTo (4000.0f / halfRate, 0.0001f, 0.9999f);
    }
    reset();
}

void PhaserModule::reset()
{
    for (auto& group : groups)
    {
        group.stageStates.fill (0.0f);
        group.feedbackSample = 0.0f;
    }
    groups[0].lfoPhase = 0.0;
    groups[1].lfoPhase = juce::MathConstants<double>::halfPi;
}

float PhaserModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    // A dry sample leaves the group alone: stage memories, feedback and LFO phase wait for the
    // next wet one.
    if (std::abs (wetMix) < 0.001f || ! (sampleRate > 0.0f))
        return u * outputGain (output.swept (p));

    const Frame frame { limitTo (rate.swept (p), 0.01f, 50.0f), depth.swept (p), outputGain (output.swept (p)), wetMix / 100.0f,
                        stageCount() };
    return phaserSample (u, groupOf (channel), frame);
}

void PhaserModule::processChunk (const ChainChunk& chunk) noexcept
{
    // Beyond two channels the second group's LFO moves once per channel in a frame.
    if (chunk.numChannels > 2 || ! (sampleRate > 0.0f))
    {
        processChunkFrameByFrame (chunk);
        return;
    }

    // A true result means the pieces have already come back through processChunk, so going on
    // would process the chunk twice.
    if (runInPiecesAPlanHolds (chunk, [this] (const ChainChunk& piece) { processChunk (piece); }))
        return;

    // Stage by stage: the LFOs' coefficients for the whole chunk first (no
    // sample feeds them, so their sines and divisions overlap freely), then
    // the stages, where each group's feedback loop is the only chain left.
    ChunkPlan plan;
    // Must come before planCoefficients, which reads the LFO steps, depths and wet flags filled in
    // here.
    planFrames (chunk, plan);
    for (int c = 0; c < chunk.numChannels; ++c)
        planCoefficients (chunk.length, groups[(size_t) c], plan, plan.coefficients[(size_t) c]);

    const auto stages = stageCount();
    for (int k = 0; k < chunk.length; ++k)
    {
        // Stage memories and feedback stand still through a dry frame and resume from there at the
        // next wet one.
        if (! plan.wet[(size_t) k])
        {
            chunk.applyGains (k, plan.gainIn[(size_t) k], plan.gainOut[(size_t) k]);
            continue;
        }
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = stagesSample (x * plan.gainIn[(size_t) k], groups[(size_t) c], plan.coefficients[(size_t) c][(size_t) k], stages,
                              plan.wetFraction[(size_t) k], plan.gainOut[(size_t) k]);
        }
    }
}

void PhaserModule::planFrames (const ChainChunk& chunk, ChunkPlan& plan) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto depthNow = depth.snapshot(), rateNow = rate.snapshot();

    const auto length = chunk.length;
    fillFrames (plan.gainIn, length, progressAt, inputNow.moves, [&] (float p) { return inputGain (inputNow.at (p)); });
    fillFrames (plan.gainOut, length, progressAt, outputNow.moves, [&] (float p) { return outputGain (outputNow.at (p)); });
    // Written as a negation so that a NaN mix counts as wet, just as it fails the dry test in the
    // frame-by-frame loop.
    fillFrames (plan.wet, length, progressAt, mixNow.moves, [&] (float p) { return ! (std::abs (mixNow.at (p)) < 0.001f); });
    fillFrames (plan.wetFraction, length, progressAt, mixNow.moves, [&] (float p) { return mixNow.at (p) / 100.0f; });
    fillFrames (plan.depthPercent, length, progressAt, depthNow.moves, [&] (float p) { return depthNow.at (p); });
    // Every group's step is the same function of the rate: one cache serves them all.
    fillFrames (plan.lfoSteps, length, progressAt, rateNow.moves,
                [&] (float p) { return groups[0].lfoStep (limitTo (rateNow.at (p), 0.01f, 50.0f), sampleRate); });
}

void PhaserModule::planCoefficients (int length, Group& group, ChunkPlan& plan, PerFrame<float>& coefficients) noexcept
{
    // A dry frame gets a coefficient nobody reads.
    planLfoValues (length, group.lfoPhase, plan);
    // Both groups use the same plan.lfos, so these values must become coefficients before the next
    // group's call overwrites them.
    coefficientsFor (plan.lfos.data(), plan.depthPercent.data(), coefficients.data(), length);

    // getStageCoefficient reports the last coefficient that filtered something: with wet flags 1,
    // 1, 0, 0 that is entry 1. A wholly dry chunk keeps the earlier value.
    for (int k = length; --k >= 0;)
        if (plan.wet[(size_t) k])
        {
            group.coefficient = coefficients[(size_t) k];
            break;
        }
}

void PhaserModule::processChunkFrameByFrame (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto depthNow = depth.snapshot(), rateNow = rate.snapshot();
    const auto ready = sampleRate > 0.0f;
    const auto stages = stageCount();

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

        const Frame frame { limitTo (rateNow.at (p), 0.01f, 50.0f), depthNow.at (p), gainOut, wetMix / 100.0f, stages };
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = phaserSample (x * gainIn, groupOf (c), frame);
        }
    }
}

// Moves the group's LFO on by one step per call, so it must run exactly once for each wet sample
// of a channel.
float PhaserModule::phaserSample (float u, Group& group, const Frame& frame) noexcept
{
    const auto a = coefficientThenAdvance (group, group.lfoStep (frame.lfoRate, sampleRate), frame.depthPercent);
    group.coefficient = a;
    return stagesSample (u, group, a, frame.stages, frame.wetFraction, frame.outputGain);
}

float PhaserModule::coefficientThenAdvance (Group& group, double lfoStep, float depthPercent) noexcept
{
    return coefficientFor (sineThenAdvanceBy (group.lfoPhase, lfoStep), depthPercent);
}

void PhaserModule::coefficientsFor (const float* lfos, const float* depthPercents, float* coefficients, int length) const noexcept
{
    int k = 0;
#if defined(__GNUC__)
    // Four at a time, coefficientFor's arithmetic lane by lane (its divisions are most of its cost).
    using Quad = float __attribute__ ((vector_size (16)));
    const Quad none {}, lowest = none - 0.99f, highest = none + 0.99f;
    const auto sweepWidth = sweepMaximum - sweepMinimum;
    // Only full groups of four run here; for a length of 10 the entries 8 and 9 are left to the
    // scalar loop below.
    for (; k + 4 <= length; k += 4)
    {
        Quad lfo, depthPercent;
        // Copied rather than cast, since the float arrays need not have the 16-byte alignment of a
        // Quad.
        std::memcpy (&lfo, lfos + k, sizeof (lfo));
        std::memcpy (&depthPercent, depthPercents + k, sizeof (depthPercent));
        // Keep this in step with coefficientFor, or the frames left to the scalar loop would
        // follow a different sweep from their neighbours.
        const auto corner = sweepMinimum + sweepWidth * (lfo + 1.0f) * 0.5f * depthPercent / 100.0f;
        const auto a = (1.0f - corner) / (1.0f + corner);
        const auto limited = a < lowest ? lowest : (a > highest ? highest : a);
        std::memcpy (coefficients + k, &limited, sizeof (limited));
    }
#endif
    for (; k < length; ++k)
        coefficients[k] = coefficientFor (lfos[k], depthPercents[k]);
}

// Maps the LFO's -1..1 onto 0..1, scales it by the depth and turns the resulting corner into a
// coefficient. At 48 kHz, an LFO of 0 and depth 100 give a corner of 0.0083 + 0.1583 * 0.5 =
// 0.0875 and a coefficient of 0.9125 / 1.0875 = 0.839; depth 0 parks the corner at the sweep
// minimum. The coefficient is also the stage's pole, so the limit of 0.99 keeps it inside the unit
// circle.
float PhaserModule::coefficientFor (float lfo, float depthPercent) const noexcept
{
    const auto corner = sweepMinimum + (sweepMaximum - sweepMinimum) * (lfo + 1.0f) * 0.5f * depthPercent / 100.0f;
    return limitTo ((1.0f - corner) / (1.0f + corner), -0.99f, 0.99f);
}

// Inlined into the chunk loop, where the two groups' feedback loops can then overlap.
[[gnu::always_inline]] inline float PhaserModule::stagesSample (float u, Group& group, float a, int stages, float wetFraction, float gainOut) noexcept
{
    // tanh keeps the loop bounded; a non-finite sample stays out of the stages.
    auto in = fastTanh ((group.feedbackSample * 0.7f + (std::isfinite (u) ? u : 0.0f)) * 0.8f);
    auto y = in;
    for (int k = 0; k < stages; ++k)
    {
        auto& state = group.stageStates[(size_t) k];
        // The output needs the state left by the previous sample, and the new state needs this
        // output, so these two lines cannot swap.
        y = state - a * in;
        state = in + a * y;
        in = y;
    }
    // The last running stage feeds the next sample, which closes the loop with one sample of
    // delay.
    group.feedbackSample = y;

    // The wet part is added to the full dry signal, not crossfaded: a mix of 50 gives u + 0.5 * y.
    return (u + wetFraction * y) * gainOut;
}
} // namespace tamborel
