#include "Gate.h"

namespace tamborel
{
float gateCoefficient (float sampleRate, float milliseconds) noexcept
{
    const auto seconds = milliseconds > 0.1f ? milliseconds * 0.001f : 0.0001f;
    return std::min (0.999f, std::exp (-1.0f / (sampleRate * seconds)));
}

void GateModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    reset();
}

void GateModule::reset()
{
    attackCoefficient = gateCoefficient (sampleRate, attack.get());
    releaseCoefficient = gateCoefficient (sampleRate, release.get());
    envelope.fill (0.0f);
}

float GateModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel > 1)
        return sample;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto sweptMix = mix.swept (p);
    if (std::abs (sweptMix) < 0.001f)
        return sample;

    const auto gained = sample * inputGain (input.swept (p));

    attackCoefficient = attackCache.coefficient (sampleRate, attack.swept (p));
    releaseCoefficient = releaseCache.coefficient (sampleRate, release.swept (p));

    const auto magnitude = std::abs (gained);
    const auto level = magnitude > 1.0e-8f ? 20.0f * std::log10 (magnitude) : -100.0f;
    const auto target = threshold.swept (p) < level ? 1.0f : 0.0f;

    auto& env = envelope[(size_t) channel];
    const auto coefficient = target > env ? attackCoefficient : releaseCoefficient;
    env = clampUnit (target + (env - target) * coefficient);
    // A long release decays towards zero forever; stop before the denormal range.
    if (env < 1.0e-12f)
        env = 0.0f;

    const auto wet = gained * env * outputGain (output.swept (p));
    const auto m = clampUnit (sweptMix * 0.01f);
    return sample * (1.0f - m) + wet * m;
}
} // namespace tamborel
