#include "Tremolo.h"

namespace tamborel
{
void TremoloModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    reset();
}

void TremoloModule::reset()
{
    lfoPhase = 0.0;
}

float TremoloModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f)
        return u * outputGain (output.swept (p));

    if (channel == 0 && sampleRate > 0.0f)
    {
        lfoPhase += (double) speed.swept (p) / (double) sampleRate;
        if (lfoPhase >= 1.0)
            lfoPhase -= 1.0;
    }

    const auto depthFraction = clampUnit (depth.swept (p) * 0.01f);
    // Every channel of a frame reads the phase the first one moved: one sine per frame.
    if (! (lfoPhase == sinePhase))
    {
        sinePhase = lfoPhase;
        sineValue = (float) oscillatorSine (juce::MathConstants<double>::twoPi * lfoPhase);
    }
    const auto sine = sineValue;
    const auto gain = (1.0f - depthFraction * 0.5f) + depthFraction * 0.5f * sine;

    return u + (gain * u * outputGain (output.swept (p)) - u) * (wetMix * 0.01f);
}
} // namespace tamborel
