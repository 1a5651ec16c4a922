#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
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

private:
    SweptPair drive { 0.0f };
    SweptPair warmth { 50.0f };
};
} // namespace tamborel
