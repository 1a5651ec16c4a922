#include "Phaser.h"

namespace tamborel
{
void PhaserModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    if (sampleRate > 0.0f)
    {
        const auto halfRate = 0.5f * sampleRate;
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

    if (std::abs (wetMix) < 0.001f || ! (sampleRate > 0.0f))
        return u * outputGain (output.swept (p));

    const Frame frame { limitTo (rate.swept (p), 0.01f, 50.0f), depth.swept (p), outputGain (output.swept (p)), wetMix / 100.0f,
                        stageCount() };
    return phaserSample (u, groupOf (channel), frame);
}

void PhaserModule::processChunk (const ChainChunk& chunk) noexcept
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

float PhaserModule::phaserSample (float u, Group& group, const Frame& frame) noexcept
{
    const auto lfo = sineThenAdvanceBy (group.lfoPhase, group.lfoStep (frame.lfoRate, sampleRate));

    const auto corner = sweepMinimum + (sweepMaximum - sweepMinimum) * (lfo + 1.0f) * 0.5f * frame.depthPercent / 100.0f;
    const auto a = limitTo ((1.0f - corner) / (1.0f + corner), -0.99f, 0.99f);
    group.coefficient = a;

    // tanh keeps the loop bounded; a non-finite sample stays out of the stages.
    auto in = fastTanh ((group.feedbackSample * 0.7f + (std::isfinite (u) ? u : 0.0f)) * 0.8f);
    auto y = in;
    for (int k = 0; k < frame.stages; ++k)
    {
        auto& state = group.stageStates[(size_t) k];
        y = state - a * in;
        state = in + a * y;
        in = y;
    }
    group.feedbackSample = y;

    return (u + frame.wetFraction * y) * frame.outputGain;
}
} // namespace tamborel
