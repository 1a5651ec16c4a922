#include "Chorus.h"

namespace tamborel
{
void ChorusModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);

    const auto coefficient = sampleRate > 0.0f ? 1.0f - std::exp (-juce::MathConstants<float>::twoPi * 12000.0f / sampleRate) : 1.0f;
    for (auto& smoother : smoothers)
        smoother.coefficient = coefficient;

    if (sampleRate > 0.0f)
    {
        const auto& gains = spec.numChannels < 2 ? monoGains : stereoGains;
        for (size_t v = 0; v < voices.size(); ++v)
        {
            voices[v].delay = (baseDelayMs + extraDelayMs[v % voicesPerGroup]) * sampleRate / 1000.0f;
            voices[v].gain = gains[v];
        }
    }

    reset();
}

void ChorusModule::reset()
{
    if (! (sampleRate > 0.0f))
        return;

    for (auto& voice : voices)
    {
        voice.ring.fill (0.0f);
        voice.writeIndex = 0;
        voice.phase = 0.0;
    }
    for (auto& smoother : smoothers)
        smoother.state = 0.0f;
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

    const auto group = channel == 0 ? 0 : 1;
    const auto modulationDepth = modulationDepthFor (depth.swept (p));
    const auto sweptRate = rate.swept (p);
    // Keep a non-finite sample out of the rings, where it would sound again 15 ms later.
    const auto written = std::isfinite (u) ? u : 0.0f;

    auto sum = 0.0f, gainSum = 0.0f;
    for (int k = 0; k < voicesPerGroup; ++k)
    {
        auto& voice = voices[(size_t) (group * voicesPerGroup + k)];

        voice.ring[(size_t) voice.writeIndex] = written;
        voice.writeIndex = (voice.writeIndex + 1) & ringMask;

        const auto voiceRate = limitTo (sweptRate * rateFactors[(size_t) k], 0.01f, 50.0f);
        const auto lfo = sineThenAdvanceBy (voice.phase, voice.step (voiceRate, sampleRate));

        // A delay of 1 reads the sample just written.
        auto delay = limitTo (voice.delay + lfo * modulationDepth, 1.0f, (float) ringMask);
        if (std::isnan (delay))
            delay = 1.0f;

        // Whole and fractional delay apart: a float position near the end of
        // the ring resolves only 1/1024 sample, enough to ripple the taps' level.
        const auto wholeDelay = (int) delay;
        const auto delayFraction = delay - (float) wholeDelay;
        const auto i1 = (voice.writeIndex - wholeDelay) & ringMask;
        const auto i0 = (i1 - 1) & ringMask;
        const auto y = delayFraction * voice.ring[(size_t) i0] + (1.0f - delayFraction) * voice.ring[(size_t) i1];

        sum += y * voice.gain;
        gainSum += voice.gain;
    }

    const auto mean = gainSum > 0.0f ? sum / gainSum : sum;

    auto& smoother = smoothers[(size_t) group];
    smoother.state += (mean - smoother.state) * smoother.coefficient;
    if (! std::isfinite (smoother.state))
        smoother.state = 0.0f;
    const auto wet = fastTanh (smoother.state * 1.3f) / 1.15f;

    return (u + (wet - u) * (wetMix / 100.0f)) * outputGain (output.swept (p));
}
} // namespace tamborel
