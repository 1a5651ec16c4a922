#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Multi-voice chorus. */
class ChorusModule : public ModuleBase
{
public:
    void setDepth (float v) noexcept { depth.set (v); }
    void setDepthRange (float v) noexcept { depth.setRange (v); }
    void setRate (float v) noexcept { rate.set (v); }
    void setRateRange (float v) noexcept { rate.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDepth() const noexcept { return depth; }
    const SweptPair& getRate() const noexcept { return rate; }

private:
    SweptPair depth { 30.0f };
    SweptPair rate { 0.6f };
};
} // namespace tamborel
