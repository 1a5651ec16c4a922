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

    auto& group = groups[(size_t) (channel == 0 ? 0 : 1)];

    const auto lfoRate = limitTo (rate.swept (p), 0.01f, 50.0f);
    const auto lfo = sineThenAdvanceBy (group.lfoPhase, group.lfoStep (lfoRate, sampleRate));

    const auto corner = sweepMinimum + (sweepMaximum - sweepMinimum) * (lfo + 1.0f) * 0.5f * depth.swept (p) / 100.0f;
    const auto a = limitTo ((1.0f - corner) / (1.0f + corner), -0.99f, 0.99f);
    group.coefficient = a;

    // tanh keeps the loop bounded; a non-finite sample stays out of the stages.
    auto in = fastTanh ((group.feedbackSample * 0.7f + (std::isfinite (u) ? u : 0.0f)) * 0.8f);
    auto y = in;
    const auto stages = juce::jlimit (1, maximumStages, (int) order.get());
    for (int k = 0; k < stages; ++k)
    {
        auto& state = group.stageStates[(size_t) k];
        y = state - a * in;
        state = in + a * y;
        in = y;
    }
    group.feedbackSample = y;

    return (u + wetMix / 100.0f * y) * outputGain (output.swept (p));
}
} // namespace tamborel
