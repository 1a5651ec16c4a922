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

    /** Limits the block in place with the settings at one position. Blocks longer
        than the prepared size run in prepared-size pieces, so the limiter's
        envelope never skips a block. */
    void process (juce::dsp::AudioBlock<float> block, const ChainPosition& position);

    /** Whether any setting sweeps with the module progress. Settings read once
        per block would then step at the host's block boundaries, so the engine
        runs such a limiter one sample at a time. */
    bool followsProgress() const noexcept;

    const SweptPair& getThreshold() const noexcept { return threshold; }
    const SweptPair& getRelease() const noexcept { return release; }
    int getLatency() const noexcept { return latency; }

private:
    struct Settings
    {
        float inputDb, mixPercent, outputDb;
    };

    void applyLimits (float thresholdDb, float releaseMs) noexcept;
    void processPiece (juce::dsp::AudioBlock<float> piece, const Settings& settings) noexcept;

    SweptPair threshold { -3.0f };
    SweptPair release { 10.0f };

    juce::dsp::Limiter<float> limiter;
    juce::AudioBuffer<float> dryBlock;
    float appliedThreshold = 0.0f, appliedRelease = 0.0f;
    int latency = 0;
};
} // namespace tamborel
