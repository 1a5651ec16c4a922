#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Folding distortion with a tone control. */
class DistortModule : public ModuleBase
{
public:
    void setDrive (float v) noexcept { drive.set (v); }
    void setDriveRange (float v) noexcept { drive.setRange (v); }
    void setTone (float v) noexcept { tone.set (v); }
    void setToneRange (float v) noexcept { tone.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDrive() const noexcept { return drive; }
    const SweptPair& getTone() const noexcept { return tone; }

private:
    SweptPair drive { 0.0f };
    SweptPair tone { 50.0f };
};
} // namespace tamborel
