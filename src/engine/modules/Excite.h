#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Adds harmonics above a frequency. */
class ExciteModule : public ModuleBase
{
public:
    void setFreq (float v) noexcept { freq.set (v); }
    void setFreqRange (float v) noexcept { freq.setRange (v); }
    void setAmt (float v) noexcept { amt.set (v); }
    void setAmtRange (float v) noexcept { amt.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getFreq() const noexcept { return freq; }
    const SweptPair& getAmt() const noexcept { return amt; }

private:
    SweptPair freq { 5000.0f };
    SweptPair amt { 50.0f };
};
} // namespace tamborel
