#include "Tapesim.h"

namespace tamborel
{
namespace
{
constexpr juce::uint32 noiseSeed = 0x2545f491u;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

void TapesimModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);

    // Each channel has a line of its own, so one channel per line is enough.
    const juce::dsp::ProcessSpec lineSpec { spec.sampleRate, juce::jmax (1u, spec.maximumBlockSize), 1 };
    for (auto& line : delayLines)
        line.setMaximumDelayInSamples (juce::jmax (0, (int) (0.01f * sampleRate)) + 1);

    for (size_t c = 0; c < 2; ++c)
    {
        highPass[c].prepare (lineSpec);
        lowPass[c].prepare (lineSpec);
    }

    if (sampleRate > 0.0f)
    {
        const auto rate = (double) sampleRate;
        const auto highPassDesign = asBiquad (ArrayDesigns::makeHighPass (rate, juce::jmin (highPassFrequency, 0.45f * sampleRate), bandQ));
        const auto lowPassDesign = asBiquad (ArrayDesigns::makeLowPass (rate, juce::jmin (lowPassFrequency, 0.45f * sampleRate), bandQ));
        for (size_t c = 0; c < 2; ++c)
        {
            highPass[c].setDesign (highPassDesign);
            lowPass[c].setDesign (lowPassDesign);
        }
    }

    reset();
}

void TapesimModule::reset()
{
    for (auto& line : delayLines)
        line.reset();
    for (size_t c = 0; c < 2; ++c)
    {
        highPass[c].reset();
        lowPass[c].reset();
    }
    wowPhase = flutterPhase = 0.0f;
    hissPhase = {};
    noiseState = noiseSeed;
}

/** Uniform in -1..1 (xorshift32: cheap, allocation-free, repeatable from reset). */
float TapesimModule::nextNoise() noexcept
{
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return (float) noiseState * (2.0f / 4294967295.0f) - 1.0f;
}

// Both channels read the LFOs at the same phase, which moves once per frame:
// the second channel takes the sines the first computed.
float TapesimModule::wowSine() noexcept
{
    if (! (wowPhase == wowSineAt))
    {
        wowSineAt = wowPhase;
        wowSineValue = std::sin (twoPi * wowPhase);
    }
    return wowSineValue;
}

float TapesimModule::flutterWave() noexcept
{
    if (! (flutterPhase == flutterWaveAt))
    {
        flutterWaveAt = flutterPhase;
        const auto t = twoPi * flutterPhase;
        flutterWaveValue = std::sin (t) + 0.3f * std::sin (3.0f * t) + 0.1f * std::sin (7.0f * t);
    }
    return flutterWaveValue;
}

float TapesimModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel > 1)
        return sample;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f || ! (sampleRate > 0.0f))
        return u * outputGain (output.swept (p));

    const auto c = (size_t) channel;
    const auto w = wow.swept (p);
    const auto fl = flutter.swept (p);

    auto y = lowPass[c].processSample (highPass[c].processSample (std::isfinite (u) ? u : 0.0f));
    if (! std::isfinite (y))
    {
        // A huge input overflowed the filters: start them afresh instead of
        // carrying inf or NaN in their memory forever.
        highPass[c].reset();
        lowPass[c].reset();
        y = 0.0f;
    }

    const auto saturation = (w + fl) * 0.005f;
    if (saturation > 0.001f)
        y = fastTanh (y * (1.0f + 3.0f * saturation)) / (1.0f + 0.5f * saturation);

    auto& line = delayLines[c];
    line.pushSample (y);

    if (channel == 0)
    {
        wowPhase += 0.5f / sampleRate;
        if (wowPhase >= 1.0f)
            wowPhase -= 1.0f;
        flutterPhase += 15.0f / sampleRate;
        if (flutterPhase >= 1.0f)
            flutterPhase -= 1.0f;
    }

    const auto wowModulation = w * 0.01f > 0.001f ? w * 0.01f * wowSine() : 0.0f;
    auto flutterModulation = 0.0f;
    if (fl * 0.01f > 0.001f)
        flutterModulation = fl * 0.01f * flutterWave() * 0.5f;

    const auto z = line.popSample (tapeDelayInSamples (wowModulation + flutterModulation, sampleRate));

    auto noise = 0.0f;
    const auto hissAmount = w * 0.005f;
    if (hissAmount > 0.001f)
    {
        // The hiss phase moves per call, not per second: a wobble on the
        // noise's level whose speed follows the wow amount, not the rate.
        auto& phase = hissPhase[c];
        phase += hissAmount * 0.1f;
        if (phase >= 1.0f)
            phase -= 1.0f;
        noise = oscillatorSine (twoPi * phase) * nextNoise() * hissAmount * 0.1f;
    }

    return u + ((z + noise) * outputGain (output.swept (p)) - u) * (wetMix * 0.01f);
}
} // namespace tamborel
