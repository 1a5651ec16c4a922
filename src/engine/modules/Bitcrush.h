#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Reduces bit depth and holds samples. */
class BitcrushModule : public ModuleBase
{
public:
    void setBit (float v) noexcept { bit.set (v); }
    void setBitRange (float v) noexcept { bit.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getBit() const noexcept { return bit; }

private:
    SweptPair bit { 16.0f };
};
} // namespace tamborel
