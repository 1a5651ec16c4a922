#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Block limiter that closes the chain. */
class LimiterModule : public ModuleBase
{
public:
    void setThreshold (float v) noexcept { threshold.set (v); }
    void setThresholdRange (float v) noexcept { threshold.setRange (v); }
    void setRelease (float v) noexcept { release.set (v); }
    void setReleaseRange (float v) noexcept { release.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    void process (juce::dsp::AudioBlock<float> block, const ChainPosition& position);

    const SweptPair& getThreshold() const noexcept { return threshold; }
    const SweptPair& getRelease() const noexcept { return release; }

private:
    SweptPair threshold { -3.0f };
    SweptPair release { 10.0f };
};
} // namespace tamborel
