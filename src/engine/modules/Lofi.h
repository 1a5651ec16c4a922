#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Degrades the signal like a cheap sampler. */
class LofiModule : public ModuleBase
{
public:
    void setDegrade (float v) noexcept { degrade.set (v); }
    void setDegradeRange (float v) noexcept { degrade.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDegrade() const noexcept { return degrade; }

private:
    SweptPair degrade { 0.0f };
};
} // namespace tamborel
