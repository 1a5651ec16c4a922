#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** All-pass phaser. */
class PhaserModule : public ModuleBase
{
public:
    void setDepth (float v) noexcept { depth.set (v); }
    void setDepthRange (float v) noexcept { depth.setRange (v); }
    void setRate (float v) noexcept { rate.set (v); }
    void setRateRange (float v) noexcept { rate.setRange (v); }
    void setOrder (float v) noexcept { order.set (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDepth() const noexcept { return depth; }
    const SweptPair& getRate() const noexcept { return rate; }
    float getOrder() const noexcept { return order.get(); }

private:
    SweptPair depth { 25.0f };
    SweptPair rate { 1.0f };
    Setting order { 2.0f };
};
} // namespace tamborel
