#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** How many samples one crushed value is held for at a bit depth:
    5 at 1 bit, 3 at 8 bits, 2 at 12 bits, 1 from 13 bits up. */
int bitcrushHoldLength (float bits) noexcept;

/** Quantises a sample to a bit depth below 16, dithered by up to a quarter
    step from a uniform draw in [0, 1) (halves round away from zero), limited
    to -1..1. */
float bitcrushQuantise (float sample, float bits, float ditherDraw) noexcept;

/** Reduces bit depth and holds samples. */
class BitcrushModule : public ModuleBase
{
public:
    void setBit (float v) noexcept { bit.set (v); }
    void setBitRange (float v) noexcept { bit.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, the frame's gains,
        depth and hold once per frame for every channel. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getBit() const noexcept { return bit; }

    /** Restarts the dither's random source, so renders repeat exactly. */
    void setSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    int getCounter (int channel) const noexcept { return counter[slotOf (channel)]; }
    float getHeldSample (int channel) const noexcept { return held[slotOf (channel)]; }

    /** The counters wrap here: a multiple of every hold length 1..5, so the hold
        pattern runs on unbroken however long the module plays. */
    static constexpr int counterPeriod = 60;

private:
    /** What every channel's sample of a frame shares. */
    struct Frame
    {
        float inputGain, mix, outputGain, bits, step;
        int holdLength;
        bool wet;
    };
    Frame frameAt (float p, const SweptPair::Snapshot& inputNow, const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& outputNow,
                   const SweptPair::Snapshot& bitNow) noexcept;
    float crushSample (float sample, int channel, const Frame& frame) noexcept;

    /** The hold length and quantiser step of a depth, worked out only when the depth moves. */
    struct DepthCache
    {
        float lastBits = std::numeric_limits<float>::quiet_NaN(), step = 0.0f;
        int holdLength = 1;
    };
    DepthCache depth;

    static size_t slotOf (int channel) noexcept { return channel == 0 ? 0 : 1; }

    SweptPair bit { 16.0f };

    CachedDecibelGain inputGainCache, outputGainCache;

    // Slot 0 for channel 0, slot 1 for every other channel.
    std::array<float, 2> held { 0.0f, 0.0f };
    std::array<int, 2> counter { 0, 0 };

    juce::Random random;
};
} // namespace tamborel
