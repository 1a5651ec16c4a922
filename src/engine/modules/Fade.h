#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Moves the volume from one level to another across the slice or period. */
class FadeModule : public ModuleBase
{
public:
    void setVol (float v) noexcept { vol.set (v); }
    void setVolRange (float v) noexcept { vol.setRange (v); }
    void setCurve (float v) noexcept { curve.set (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getVol() const noexcept { return vol; }
    float getCurve() const noexcept { return curve.get(); }

private:
    SweptPair vol { 0.0f };
    Setting curve { 2.0f };
};
} // namespace tamborel
