#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Resonant low-pass filter of selectable slope. */
class LowPassModule : public ModuleBase
{
public:
    void setFreq (float v) noexcept { freq.set (v); }
    void setFreqRange (float v) noexcept { freq.setRange (v); }
    void setQ (float v) noexcept { q.set (v); }
    void setQRange (float v) noexcept { q.setRange (v); }
    void setSlope (float v) noexcept { slope.set (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getFreq() const noexcept { return freq; }
    const SweptPair& getQ() const noexcept { return q; }
    float getSlope() const noexcept { return slope.get(); }

private:
    SweptPair freq { 8000.0f };
    SweptPair q { 0.707f };
    Setting slope { 0.0f };
};
} // namespace tamborel
