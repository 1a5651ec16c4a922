#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Comb and all-pass reverb with pre-delay. */
class ReverbModule : public ModuleBase
{
public:
    void setTail (float v) noexcept { tail.set (v); }
    void setTailRange (float v) noexcept { tail.setRange (v); }
    void setPreDelay (float v) noexcept { preDelay.set (v); }
    void setPreDelayRange (float v) noexcept { preDelay.setRange (v); }
    void setDiffuse (float v) noexcept { diffuse.set (v); }
    void setDiffuseRange (float v) noexcept { diffuse.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getTail() const noexcept { return tail; }
    const SweptPair& getPreDelay() const noexcept { return preDelay; }
    const SweptPair& getDiffuse() const noexcept { return diffuse; }

private:
    SweptPair tail { 2.0f };
    SweptPair preDelay { 0.0f };
    SweptPair diffuse { 70.0f };
};
} // namespace tamborel
