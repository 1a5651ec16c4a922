#include "Saturate.h"

namespace tamborel
{
namespace
{
    /** A percentage as a fraction limited to 0..1; NaN counts as 0. */
    float percentFraction (float percent) noexcept
    {
        const auto fraction = percent * 0.01f;
        return fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
    }

    float signOf (float value) noexcept { return value > 0.0f ? 1.0f : -1.0f; }

    // Beyond this the tanh stage's polynomial drives tanh to exactly +-1 in
    // float, so limiting the argument changes no result; without the limit the
    // polynomial overflows to inf - inf = NaN for very loud input.
    constexpr float polynomialLimit = 4.0f;

    const float threeDecibels = std::pow (10.0f, 0.15f);
    // The shelf's gain is 10^0.45 dB at full warmth: the factor of +9 dB used as
    // a number of decibels gives the gentle 2.8 dB lift this shelf was voiced with.
    const float fullWarmthShelfDecibels = std::pow (10.0f, 0.45f);
} // namespace

float saturateShape (float y, float drive, float warmth, float envelope) noexcept
{
    const auto d = limitTo (drive, 0.0f, 1.0f);
    const auto w = limitTo (warmth, 0.0f, 1.0f);
    const auto levelEase = limitTo (1.0f - 0.3f * envelope, 0.1f, 1.0f);
    const auto e = d * levelEase; // the drive eases off as the level rises

    // An infinite sample would meet itself as inf - inf in the tanh blend.
    y = limitTo (y, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());

    if (e >= 0.001f)
    {
        const auto u = limitTo ((1.0f + 6.0f * e) * y, -polynomialLimit, polynomialLimit);
        const auto u3 = u * u * u;
        const auto v = 0.8f * (u - u3 / 3.0f + u3 * u * u / 5.0f);
        y = y + e * (std::tanh (v) / (1.0f + 1.5f * e) - y);
    }

    const auto h = 0.5f * d;
    if (h >= 0.001f)
    {
        const auto threshold = 0.7f - 0.2f * h;
        if (std::abs (y) > threshold)
            y = signOf (y) * (threshold + (std::abs (y) - threshold) / (1.0f + 3.0f * h));
    }

    if (w >= 0.01f)
    {
        const auto square = y * y;
        y = y + signOf (y) * w * (0.08f * square + 0.04f * square * square);
    }

    const auto k = 0.8f - 0.2f * d;
    if (std::abs (y) >= k)
        y = signOf (y) * (k + (1.0f - k) * std::tanh ((std::abs (y) - k) / (1.0f - k)));

    return y;
}

void SaturateModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    designValid = false;
    for (auto& shelf : warmthShelf)
    {
        shelf.prepare (spec);
        shelf.reset();
    }
    reset();
}

void SaturateModule::reset()
{
    for (auto& shelf : warmthShelf)
        shelf.reset();
    envelope = { 0.0f, 0.0f };
    designValid = false;
    _updateFilters (warmth.get());
}

void SaturateModule::_updateFilters (float newWarmth) noexcept
{
    const auto w = percentFraction (newWarmth);
    if (designValid && w == designedWarmth)
        return;

    const auto design = ArrayDesigns::makeLowShelf ((double) sampleRate, limitBelowNyquist (450.0f, sampleRate), 0.707f,
                                                    decibelGain (fullWarmthShelfDecibels * w));
    for (auto& shelf : warmthShelf)
        shelf.setDesign (design);
    designedWarmth = w;
    designValid = true;
}

float SaturateModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return s;

    const auto sweptDrive = drive.swept (p);
    const auto sweptWarmth = warmth.swept (p);
    _updateFilters (sweptWarmth);

    const auto slot = slotOf (channel);
    const auto x = s * inputGainCache (input.swept (p));
    auto y = warmthShelf[slot].processSample (x);
    if (! std::isfinite (y))
    {
        // One bad sample must not silence the module for good.
        warmthShelf[slot].reset();
        y = 0.0f;
    }

    auto& env = envelope[slot];
    env = env * 0.999f + std::abs (y) * 0.001f;
    if (! std::isfinite (env))
        env = 0.0f;

    const auto d = percentFraction (sweptDrive);
    const auto w = percentFraction (sweptWarmth);
    y = saturateShape (y, d, w, env);

    const auto wet = threeDecibels * (1.0f + 0.5f * d + 0.3f * w) * y * outputGainCache (output.swept (p));
    return s * (1.0f - m / 100.0f) + (m / 100.0f) * wet;
}
} // namespace tamborel
