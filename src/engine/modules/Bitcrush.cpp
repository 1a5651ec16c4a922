#include "Bitcrush.h"

namespace tamborel
{
namespace
{
    float limitBits (float bits) noexcept { return bits > 1.0f ? (bits < 16.0f ? bits : 16.0f) : 1.0f; }

    /** A uniform draw in [0, 1) from 31 random bits. */
    float unitDraw (juce::Random& random) noexcept
    {
        const auto bits31 = (juce::uint32) random.nextInt() & 0x7fffffffu;
        return (float) ((double) bits31 / 2147483648.0);
    }
} // namespace

int bitcrushHoldLength (float bits) noexcept
{
    return juce::jmax (1, (int) ((16.0f - limitBits (bits)) * 0.3f + 1.0f));
}

float bitcrushQuantise (float x, float bits, float ditherDraw) noexcept
{
    const auto step = 2.0f / std::pow (2.0f, limitBits (bits));
    const auto dither = (ditherDraw - 0.5f) * step * 0.5f;
    return limitTo (step * std::round ((x + dither) / step), -1.0f, 1.0f);
}

void BitcrushModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    reset();
}

void BitcrushModule::reset()
{
    held = { 0.0f, 0.0f };
    counter = { 0, 0 };
}

float BitcrushModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto x = s * inputGainCache (input.swept (p));
    const auto m = mix.swept (p);
    const auto outputGain = outputGainCache (output.swept (p));
    if (std::abs (m) < 0.001f)
        return x * outputGain;

    const auto bits = bit.swept (p);
    const auto slot = slotOf (channel);
    auto& slotCounter = counter[slot];

    if (slotCounter % bitcrushHoldLength (bits) == 0)
        held[slot] = bits < 16.0f ? bitcrushQuantise (x, bits, unitDraw (random)) : x;

    slotCounter = slotCounter + 1 < counterPeriod ? slotCounter + 1 : 0;

    return (x + (held[slot] - x) * m / 100.0f) * outputGain;
}
} // namespace tamborel
