#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Feed-forward compressor with automatic make-up. */
class CompressorModule : public ModuleBase
{
public:
    void setThreshold (float v) noexcept { threshold.set (v); }
    void setThresholdRange (float v) noexcept { threshold.setRange (v); }
    void setRatio (float v) noexcept { ratio.set (v); }
    void setRatioRange (float v) noexcept { ratio.setRange (v); }
    void setAttack (float v) noexcept { attack.set (v); }
    void setAttackRange (float v) noexcept { attack.setRange (v); }
    void setRelease (float v) noexcept { release.set (v); }
    void setReleaseRange (float v) noexcept { release.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getThreshold() const noexcept { return threshold; }
    const SweptPair& getRatio() const noexcept { return ratio; }
    const SweptPair& getAttack() const noexcept { return attack; }
    const SweptPair& getRelease() const noexcept { return release; }

private:
    SweptPair threshold { -12.0f };
    SweptPair ratio { 4.0f };
    SweptPair attack { 1.0f };
    SweptPair release { 100.0f };
};
} // namespace tamborel
