#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Tape wow, flutter and tone. */
class TapesimModule : public ModuleBase
{
public:
    void setWow (float v) noexcept { wow.set (v); }
    void setWowRange (float v) noexcept { wow.setRange (v); }
    void setFlutter (float v) noexcept { flutter.set (v); }
    void setFlutterRange (float v) noexcept { flutter.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getWow() const noexcept { return wow; }
    const SweptPair& getFlutter() const noexcept { return flutter; }

private:
    SweptPair wow { 25.0f };
    SweptPair flutter { 25.0f };
};
} // namespace tamborel
