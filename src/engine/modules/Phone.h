#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Telephone band-pass with a movable peak. */
class PhoneModule : public ModuleBase
{
public:
    void setPeak (float v) noexcept { peak.set (v); }
    void setPeakRange (float v) noexcept { peak.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getPeak() const noexcept { return peak; }

private:
    SweptPair peak { 50.0f };
};
} // namespace tamborel
