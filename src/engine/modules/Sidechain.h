#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Multiplies the signal by a stored one-second ducking curve stretched over the slice or period. */
class SidechainModule : public ModuleBase
{
public:
    void setVol (float v) noexcept { vol.set (v); }
    void setVolRange (float v) noexcept { vol.setRange (v); }
    void setShape (float v) noexcept { shape.set (v); }
    void setFollowMode (int newFollow) noexcept { setFollow (newFollow); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getVol() const noexcept { return vol; }
    float getShape() const noexcept { return shape.get(); }

private:
    SweptPair vol { 0.0f };
    Setting shape { 0.0f };
};
} // namespace tamborel
