#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Amplitude modulation. */
class TremoloModule : public ModuleBase
{
public:
    void setSpeed (float v) noexcept { speed.set (v); }
    void setSpeedRange (float v) noexcept { speed.setRange (v); }
    void setDepth (float v) noexcept { depth.set (v); }
    void setDepthRange (float v) noexcept { depth.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getSpeed() const noexcept { return speed; }
    const SweptPair& getDepth() const noexcept { return depth; }

private:
    SweptPair speed { 4.0f };
    SweptPair depth { 50.0f };
};
} // namespace tamborel
