/*
 * Lowers a sample's resolution in level and in time: it rounds to a dithered grid and repeats the
 * result for up to five samples. A frame's settings become gains, step and hold length in frameAt,
 * and crushSample applies them to one channel's sample. Both process and processChunk go through
 * this pair. The held value, the counter and the random source carry over between calls, so
 * samples must arrive in playing order.
 */
#include "Bitcrush.h"

namespace tamborel
{
namespace
{
    // NaN fails the first comparison and comes out as 1, so the result is always within 1 to 16.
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
    // At 8 bits, 8 * 0.3 + 1 = 3.4 is cut to 3. The limited depth keeps the result within 1 to 5,
    // the lengths holdStarts covers.
    return juce::jmax (1, (int) ((16.0f - limitBits (bits)) * 0.3f + 1.0f));
}

namespace
{
    float quantiserStep (float bits) noexcept { return 2.0f / std::pow (2.0f, limitBits (bits)); }

    float quantiseWithStep (float x, float step, float ditherDraw) noexcept
    {
        // With step 0.5 and x = 0.3, a draw of 0.5 adds nothing and 0.6 rounds to 1, giving 0.5; a
        // draw of 0 subtracts 0.125 and 0.35 rounds to 0.
        const auto dither = (ditherDraw - 0.5f) * step * 0.5f;
        return limitTo (step * std::round ((x + dither) / step), -1.0f, 1.0f);
    }

    /** Bit n set where counter n starts a hold of that length: counter % length == 0
        for counters 0 .. counterPeriod - 1, without a division. */
    constexpr std::array<juce::uint64, 6> holdStarts = [] {
        std::array<juce::uint64, 6> masks {};
        // Starts at 1 because a length of 0 would never advance the inner loop; entry 0 stays
        // empty.
        for (int length = 1; length < 6; ++length)
            for (int counter = 0; counter < BitcrushModule::counterPeriod; counter += length)
                masks[(size_t) length] |= juce::uint64 { 1 } << counter;
        return masks;
    }();

    bool startsHold (int counter, int holdLength) noexcept
    {
        if (holdLength >= 1 && holdLength < 6 && counter >= 0 && counter < BitcrushModule::counterPeriod)
            return ((holdStarts[(size_t) holdLength] >> counter) & 1) != 0;
        return counter % holdLength == 0;
    }
} // namespace

float bitcrushQuantise (float x, float bits, float ditherDraw) noexcept
{
    return quantiseWithStep (x, quantiserStep (bits), ditherDraw);
}

void BitcrushModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    reset();
}

void BitcrushModule::reset()
{
    // The random source is left running, so repeating a render also needs setSeed.
    held = { 0.0f, 0.0f };
    counter = { 0, 0 };
}

BitcrushModule::Frame BitcrushModule::frameAt (float p, const SweptPair::Snapshot& inputNow, const SweptPair::Snapshot& mixNow,
                                               const SweptPair::Snapshot& outputNow, const SweptPair::Snapshot& bitNow) noexcept
{
    Frame frame {};
    frame.inputGain = inputGainCache (inputNow.at (p));
    frame.mix = mixNow.at (p);
    frame.outputGain = outputGainCache (outputNow.at (p));
    frame.wet = ! (std::abs (frame.mix) < 0.001f);
    // The depth fields stay zero here; crushSample returns before reading them.
    if (! frame.wet)
        return frame;

    frame.bits = bitNow.at (p);
    // NaN never equals itself, so it is worked out afresh every time.
    if (! (frame.bits == depth.lastBits))
        depth = { frame.bits, quantiserStep (frame.bits), bitcrushHoldLength (frame.bits) };
    frame.step = depth.step;
    frame.holdLength = depth.holdLength;
    return frame;
}

float BitcrushModule::crushSample (float s, int channel, const Frame& frame) noexcept
{
    const auto x = s * frame.inputGain;
    // A dry sample leaves counter and held value untouched, so the hold pattern pauses until the
    // mix returns.
    if (! frame.wet)
        return x * frame.outputGain;

    const auto slot = slotOf (channel);
    auto& slotCounter = counter[slot];

    // A random number is drawn only when a hold starts below 16 bits, so depth and channel order
    // decide which draw each sample gets.
    if (startsHold (slotCounter, frame.holdLength))
        held[slot] = frame.bits < 16.0f ? quantiseWithStep (x, frame.step, unitDraw (random)) : x;

    slotCounter = slotCounter + 1 < counterPeriod ? slotCounter + 1 : 0;

    return (x + (held[slot] - x) * frame.mix / 100.0f) * frame.outputGain;
}

float BitcrushModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    return crushSample (s, channel, frameAt (p, input.snapshot(), mix.snapshot(), output.snapshot(), bit.snapshot()));
}

void BitcrushModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto inputNow = input.snapshot(), mixNow = mix.snapshot(), outputNow = output.snapshot(), bitNow = bit.snapshot();

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto frame = frameAt (progressAt[k], inputNow, mixNow, outputNow, bitNow);
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = crushSample (x, c, frame);
        }
    }
}
} // namespace tamborel
