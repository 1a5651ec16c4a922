#include "Distort.h"

namespace tamborel
{
namespace
{
    float percentFraction (float percent) noexcept
    {
        const auto fraction = percent * 0.01f;
        return fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
    }

    // Below this the step count a / T converts to an int exactly as it is.
    constexpr float largestDirectStepCount = 16777216.0f; // 2^24
} // namespace

float distortFold (float u, float threshold) noexcept
{
    if (! std::isfinite (u))
        return 0.0f;

    const auto magnitude = std::abs (u);
    if (magnitude <= threshold)
        return u;

    auto beyond = magnitude - threshold;
    // Very loud input: only the position within one flip period (two steps)
    // matters, and fmod finds it exactly without an out-of-range conversion.
    if (! (beyond / threshold < largestDirectStepCount))
        beyond = std::fmod (beyond, 2.0f * threshold);

    const auto steps = (int) (beyond / threshold);
    const auto remainder = beyond - (float) steps * threshold;
    auto folded = threshold - remainder;
    if ((steps & 1) != 0)
        folded = -folded;
    return u > 0.0f ? folded : -folded;
}

float distortShape (float y, float drive) noexcept
{
    const auto d = limitTo (drive, 0.0f, 1.0f);
    auto u = (1.0f + 12.0f * d) * y;

    const auto threshold = 0.8f - 0.3f * d;
    u = distortFold (u, threshold);
    // The knee works on the folded magnitude, T - r, whatever side the fold flipped to.
    const auto magnitude = std::abs (u);

    const auto knee = 0.3f + 0.4f * d;
    if (magnitude >= knee)
    {
        const auto q = magnitude - knee;
        const auto sharpness = 5.0f + 20.0f * d;
        const auto z = (1.0f - d) * (knee + (1.0f - std::exp (-sharpness * q)) * q / sharpness) + d * knee;
        u = u > 0.0f ? z : -z;
    }

    if (d >= 0.01f)
    {
        const auto u2 = u * u;
        u = (1.0f - 0.3f * d) * u + 0.5f * d * u * u2 - 0.2f * d * u * u2 * u2;
        u = limitTo (u, -1.5f, 1.5f);
    }

    const auto h = 0.5f * d;
    if (h >= 0.01f)
    {
        const auto u2 = u * u;
        const auto u3 = u * u2;
        u = u + h * (0.3f * u3 + 0.1f * u3 * u2 + 0.05f * u3 * u2 * u2);
    }

    const auto gate = 0.01f - 0.008f * d;
    const auto size = std::abs (u);
    if (! (size > gate))
    {
        const auto ratio = size / gate;
        u = u * ratio * ratio * ratio;
    }
    return u;
}

DistortModule::DistortModule()
    : oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
{
}

void DistortModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    oversampler.initProcessing ((size_t) juce::jmax ((juce::uint32) 1, spec.maximumBlockSize));
    oversamplerPrepared = true;
    for (auto* kind : { &highPass, &peak, &lowPass })
        for (auto& filter : *kind)
        {
            filter.prepare (spec);
            filter.reset();
        }
    reset();
}

void DistortModule::reset()
{
    if (oversamplerPrepared)
        oversampler.reset();
    for (auto* kind : { &highPass, &peak, &lowPass })
        for (auto& filter : *kind)
            filter.reset();
    designValid = false;
    _updateFilters (tone.get());
}

void DistortModule::_updateFilters (float newTone) noexcept
{
    const auto c = percentFraction (newTone);
    if (designValid && c == designedTone)
        return;

    const auto rate = (double) sampleRate;
    const auto highPassDesign = ArrayDesigns::makeHighPass (rate, limitBelowNyquist (80.0f + 400.0f * c, rate), 1.2f);
    const auto peakDesign = ArrayDesigns::makePeakFilter (rate, limitBelowNyquist (500.0f + 3000.0f * c, rate), 2.0f,
                                                          decibelGain ((c - 0.5f) * 12.0f));
    // At low host rates the bright end of the tone range would sit above
    // Nyquist, where the design turns unstable.
    const auto lowPassDesign = ArrayDesigns::makeLowPass (rate, limitBelowNyquist (12000.0f - 8000.0f * c, rate), 0.5f);

    for (size_t slot = 0; slot < 2; ++slot)
    {
        highPass[slot].setDesign (highPassDesign);
        peak[slot].setDesign (peakDesign);
        lowPass[slot].setDesign (lowPassDesign);
    }
    designedTone = c;
    designValid = true;
}

float DistortModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return s;

    const auto d = percentFraction (drive.swept (p));
    _updateFilters (tone.swept (p));

    const auto slot = slotOf (channel);
    const auto x = s * inputGainCache (input.swept (p));
    auto y = highPass[slot].processSample (x);
    if (! std::isfinite (y))
    {
        highPass[slot].reset();
        y = 0.0f;
    }

    const auto shaped = distortShape (y, d);
    auto toned = lowPass[slot].processSample (peak[slot].processSample (shaped));
    if (! std::isfinite (toned))
    {
        peak[slot].reset();
        lowPass[slot].reset();
        toned = 0.0f;
    }

    const auto wet = toned * (1.0f - 0.3f * d) * outputGainCache (output.swept (p));
    return s * (1.0f - m / 100.0f) + (m / 100.0f) * wet;
}
} // namespace tamborel
