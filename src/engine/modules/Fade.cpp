#include "Fade.h"

namespace tamborel
{
float fadeCurveProgress (int curve, float progress) noexcept
{
    if (curve == 2)
        return (std::sin ((progress - 0.5f) * juce::MathConstants<float>::pi) + 1.0f) * 0.5f;
    if (curve == 1)
        return progress * progress;
    return progress;
}

void FadeModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    fadeHandler.prepare (spec.sampleRate);
}

void FadeModule::reset() {}

float FadeModule::process (float sample, int, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (sliceLength <= 0 || refreshLength <= 0)
        return sample;

    const auto curveValue = curve.get();
    const auto curveIndex = curveValue >= 1.0f ? (int) std::min (curveValue, 2.0f) : 0;
    const auto currentFollow = getFollow();
    const auto p = fadeCurveProgress (curveIndex, moduleProgress (currentFollow, slicePosition, sliceLength, refreshCounter, refreshLength));

    const auto gained = sample * inputGain (input.swept (p));
    const auto sweptMix = mix.swept (p);
    if (std::abs (sweptMix) < 0.001f)
        return gained * outputGain (output.swept (p));

    const auto sweptVol = vol.swept (p);
    auto wet = gained * (sweptVol <= -60.1f ? 0.0f : volumeGain (sweptVol));
    if (currentFollow == 1)
        wet *= fadeHandler.edgeGain (refreshCounter, refreshLength) * fadeHandler.endGain (refreshCounter, refreshLength);
    else
        wet *= fadeHandler.edgeGain (slicePosition, sliceLength);

    return (gained + (wet - gained) * sweptMix / 100.0f) * outputGain (output.swept (p));
}
} // namespace tamborel
