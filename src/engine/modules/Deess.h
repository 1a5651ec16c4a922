#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Turns down the upper band while it exceeds a threshold. */
class DeessModule : public ModuleBase
{
public:
    void setFreq (float v) noexcept { freq.set (v); }
    void setFreqRange (float v) noexcept { freq.setRange (v); }
    void setThreshold (float v) noexcept { threshold.set (v); }
    void setThresholdRange (float v) noexcept { threshold.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getFreq() const noexcept { return freq; }
    const SweptPair& getThreshold() const noexcept { return threshold; }

private:
    SweptPair freq { 5000.0f };
    SweptPair threshold { -20.0f };
};
} // namespace tamborel
