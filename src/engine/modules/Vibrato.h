#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Pitch wobble from a modulated delay. */
class VibratoModule : public ModuleBase
{
public:
    void setRate (float v) noexcept { rate.set (v); }
    void setRateRange (float v) noexcept { rate.setRange (v); }
    void setDepth (float v) noexcept { depth.set (v); }
    void setDepthRange (float v) noexcept { depth.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getRate() const noexcept { return rate; }
    const SweptPair& getDepth() const noexcept { return depth; }

private:
    SweptPair rate { 1.0f };
    SweptPair depth { 50.0f };
};
} // namespace tamborel
