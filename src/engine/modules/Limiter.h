#pragma once

#include "../ModuleKit.h"

#include <vector>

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

    /** One stage of the framework's limiter, a compressor on a peak envelope,
        with its arithmetic written out here so that a stage costs no call per sample. */
    struct Stage
    {
        void design (float thresholdDb, float ratio, float attackMs, float releaseMs, double sampleRate) noexcept;
        float process (float input, float& envelope) const noexcept;

        float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
        float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    };

    void applyLimits (float thresholdDb, float releaseMs) noexcept;
    void redesign() noexcept;
    void clearEnvelopes() noexcept;
    void processPiece (const juce::dsp::AudioBlock<float>& piece, const Settings& settings) noexcept;
    float limitSample (float sample, size_t channel, float volume) noexcept;

    SweptPair threshold { -3.0f };
    SweptPair release { 10.0f };

    // The framework's limiter: a gentle first stage, a hard second one at the
    // threshold, then a make-up volume that glides over a millisecond.
    Stage firstStage, secondStage;
    std::vector<float> firstEnvelope, secondEnvelope; // one per prepared channel
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputVolume;
    float limiterThresholdDb = -10.0f, limiterReleaseMs = 100.0f;
    double limiterSampleRate = 44100.0;

    float appliedThreshold = 0.0f, appliedRelease = 0.0f;
    int latency = 0;
};
} // namespace tamborel
