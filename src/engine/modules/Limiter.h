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

    /** What process() gives over one-sample blocks, sample after sample, each
        closed with the settings at the position after it (positionsAfter[k]
        for sample start + k): how the engine runs a limiter whose settings
        sweep. Every channel of `samples` is limited. */
    void closeEverySample (float* const* samples, int numChannels, int start, int length, const ChainPosition* positionsAfter) noexcept;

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
        /** process() over a stretch of each of `channels` channels in place,
            each with its own envelope, with the same arithmetic in two passes. */
        template <int channels>
        void processStretches (float* const* samples, float* envelopes, int length) const noexcept;

        float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
        float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    };

    void applyLimits (float thresholdDb, float releaseMs) noexcept;
    void redesign() noexcept;
    void clearEnvelopes() noexcept;
    void processPiece (const juce::dsp::AudioBlock<float>& piece, const Settings& settings) noexcept;

    // The stretch the staged loops work over, on the stack.
    static constexpr int stretchLength = 256;

    /** How each sample of a stretch leaves the limiter: its make-up volume and
        its blend with the unlimited sample. */
    struct StretchBlend
    {
        float volume[stretchLength], wet[stretchLength], dry[stretchLength];
        bool blends[stretchLength];
    };
    void fillVolumes (StretchBlend& blend, int length) noexcept;
    static void setBlend (StretchBlend& blend, int k, float mixPercent) noexcept;
    /** Limits a stretch of every channel in place, stage by stage, then blends;
        channelStart (c) gives the stretch's first sample in channel c. */
    template <typename ChannelStart>
    void limitStretch (ChannelStart channelStart, int numChannels, int length, const StretchBlend& blend) noexcept;
    template <int channels>
    void limitChannels (float* const* samples, int firstChannel, int length, const StretchBlend& blend) noexcept;
    /** closeEverySample for a stretch in which every sample is limited and the
        stages hold still; false (touching nothing) when that does not hold. */
    bool closeStretchInStages (float* const* samples, int numChannels, int start, int length, const ChainPosition* positionsAfter) noexcept;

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
