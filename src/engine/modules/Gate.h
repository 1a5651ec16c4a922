#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Opens and closes an envelope against a level threshold. */
class GateModule : public ModuleBase
{
public:
    void setThreshold (float v) noexcept { threshold.set (v); }
    void setThresholdRange (float v) noexcept { threshold.setRange (v); }
    void setAttack (float v) noexcept { attack.set (v); }
    void setAttackRange (float v) noexcept { attack.setRange (v); }
    void setRelease (float v) noexcept { release.set (v); }
    void setReleaseRange (float v) noexcept { release.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getThreshold() const noexcept { return threshold; }
    const SweptPair& getAttack() const noexcept { return attack; }
    const SweptPair& getRelease() const noexcept { return release; }

private:
    SweptPair threshold { -30.0f };
    SweptPair attack { 1.0f };
    SweptPair release { 50.0f };
};
} // namespace tamborel
