/*
 * Multiplies the signal by a slowly swinging sine gain and blends the result with the input by the
 * mix setting. In each wet frame the swept speed moves a phase, and the swept depth and that phase
 * give one gain for the channels to share. Called sample by sample, channel 0 has to come first in
 * a frame, since its call moves the phase the others read.
 */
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
    // The cached sine can stay: it is keyed by its phase, so gainAt recomputes it once the two
    // differ.
    lfoPhase = 0.0;
}

float TremoloModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f)
        return u * outputGain (output.swept (p));

    if (channel == 0)
        advance (speed.swept (p));

    return tremoloSample (u, gainAt (depth.swept (p)), outputGain (output.swept (p)), wetMix * 0.01f);
}

void TremoloModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto speedNow = speed.snapshot(), depthNow = depth.snapshot();

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto gainIn = inputGain (inputNow.at (p));
        const auto gainOut = outputGain (outputNow.at (p));
        const auto wetMix = mixNow.at (p);

        // A frame this dry skips the LFO step too, so the phase stands still until the mix rises.
        if (std::abs (wetMix) < 0.001f)
        {
            chunk.applyGains (k, gainIn, gainOut);
            continue;
        }

        advance (speedNow.at (p));
        const auto gain = gainAt (depthNow.at (p));
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = tremoloSample (x * gainIn, gain, gainOut, wetMix * 0.01f);
        }
    }
}

void TremoloModule::advance (float speedHz) noexcept
{
    // Negated so that a NaN rate stops here as well as zero.
    if (! (sampleRate > 0.0f))
        return;
    lfoPhase += (double) speedHz / (double) sampleRate;
    if (lfoPhase >= 1.0)
        lfoPhase -= 1.0;
}

float TremoloModule::gainAt (float depthPercent) noexcept
{
    const auto depthFraction = clampUnit (depthPercent * 0.01f);
    // Every channel of a frame reads the phase the first one moved: one sine per frame.
    if (! (lfoPhase == sinePhase))
    {
        sinePhase = lfoPhase;
        sineValue = (float) oscillatorSine (juce::MathConstants<double>::twoPi * lfoPhase);
    }
    // At 50 % depth this is 0.75 + 0.25 * sine, a gain from 0.5 to 1.
    return (1.0f - depthFraction * 0.5f) + depthFraction * 0.5f * sineValue;
}
} // namespace tamborel
