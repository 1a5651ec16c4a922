#pragma once

#include "../FilterDesign.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** The saturation's waveshaper on a warmed sample: a tanh stage whose drive
    eases off as the level envelope rises, a soft knee, the warmth's even-ish
    growth and a final soft limit. drive and warmth are fractions (0..1); the
    result stays within -1..1 for any finite or infinite input. */
float saturateShape (float sample, float drive, float warmth, float envelope) noexcept;

/** Warm tape-like saturation. */
class SaturateModule : public ModuleBase
{
public:
    void setDrive (float v) noexcept { drive.set (v); }
    void setDriveRange (float v) noexcept { drive.setRange (v); }
    void setWarmth (float v) noexcept { warmth.set (v); }
    void setWarmthRange (float v) noexcept { warmth.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDrive() const noexcept { return drive; }
    const SweptPair& getWarmth() const noexcept { return warmth; }

    /** The level envelope of channel 0 or of every other channel. */
    float getEnvelope (int channel) const noexcept { return envelope[slotOf (channel)]; }

private:
    static size_t slotOf (int channel) noexcept { return channel == 0 ? 0 : 1; }

    /** Designs the warmth shelf for both channels; the filters keep their memory. */
    void _updateFilters (float newWarmth) noexcept;

    SweptPair drive { 0.0f };
    SweptPair warmth { 50.0f };

    CachedDecibelGain inputGainCache, outputGainCache;

    std::array<Biquad, 2> warmthShelf;
    std::array<float, 2> envelope { 0.0f, 0.0f };

    // The shelf is redesigned only when the warmth it was designed for changes;
    // a steady setting then costs no trigonometry per sample.
    float designedWarmth = 0.0f;
    bool designValid = false;
};
} // namespace tamborel
