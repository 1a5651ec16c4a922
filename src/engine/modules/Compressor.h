#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Everything the compressor derives from its attack, ratio and threshold. */
struct CompressorCurve
{
    static constexpr float kneeDb = 2.0f;

    float thresholdDb = -12.0f;
    float ratio = 4.0f;
    float linearThreshold = 0.25118864f; // T
    float inverseRatio = 0.25f;
    float inverseAttackLength = 0.0f;
    float inverseStepLength = 0.0f;
    float kneeCurvature = 0.0f;
    float kneeTopOutputDb = 0.0f;
    float kneeTopLevel = 0.0f;           // M
    float makeupGain = 1.0f;

    // The two smoothing steps that most samples take, derived once per curve.
    float gentleReleaseStep = 0.0f; // first stage recovering towards a reduction under 2 dB
    float smallOvershootStep = 0.0f; // second stage with an overshoot under 0.5 dB
};

/** The curve for these settings: an exponential knee that leaves unity at the
    threshold and meets the ratio's slope 2 dB above it, and the make-up that
    lifts a 0 dBFS input by 0.6 of its reduction. */
CompressorCurve designCompressorCurve (float attackMs, float ratio, float thresholdDb, float sampleRate) noexcept;

/** Static gain of the curve for a linear input level. */
float compressorStaticGain (float level, const CompressorCurve& curve) noexcept;

/** The lowest gain the first stage releases towards at its gentlest rate: the
    lowest whose reduction, 20 log10 of it, is at most 2 dB. */
float compressorGentleReleaseFloor() noexcept;

/** Feed-forward compressor with automatic make-up. */
class CompressorModule : public ModuleBase
{
public:
    void setThreshold (float v) noexcept
    {
        threshold.set (v);
        storedLinearThreshold.store (std::pow (10.0f, v * 0.05f), std::memory_order_relaxed);
    }
    void setThresholdRange (float v) noexcept { threshold.setRange (v); }
    void setRatio (float v) noexcept
    {
        ratio.set (v);
        storedInverseRatio.store (1.0f / v, std::memory_order_relaxed);
    }
    void setRatioRange (float v) noexcept { ratio.setRange (v); }
    void setAttack (float v) noexcept { attack.set (v); }
    void setAttackRange (float v) noexcept { attack.setRange (v); }
    void setRelease (float v) noexcept { release.set (v); }
    void setReleaseRange (float v) noexcept { release.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, the curve and gains of a
        frame derived once for all its channels. */
    void processChunk (const ChainChunk& chunk) noexcept;

    /** Re-derives the curve; does nothing before a positive sample rate. */
    void _updateCoefficients (float attackMs, float newRatio, float thresholdDb) noexcept;

    const SweptPair& getThreshold() const noexcept { return threshold; }
    const SweptPair& getRatio() const noexcept { return ratio; }
    const SweptPair& getAttack() const noexcept { return attack; }
    const SweptPair& getRelease() const noexcept { return release; }
    float getLinearThreshold() const noexcept { return storedLinearThreshold.load (std::memory_order_relaxed); }
    float getInverseRatio() const noexcept { return storedInverseRatio.load (std::memory_order_relaxed); }

    const CompressorCurve& getCurve() const noexcept { return curve; }
    float getDetectorGain (int slot) const noexcept { return detectorGain[(size_t) slot]; }
    float getSmoothedGain (int slot) const noexcept { return smoothedGain[(size_t) slot]; }


private:
    /** The settings as they stand, read once for a chunk (or a single call). */
    struct SettingsNow
    {
        SweptPair::Snapshot input, mix, output, attack, ratio, threshold, release;
    };

    /** What one frame's channels share: the input gain, mix and output gain. */
    struct Frame
    {
        float inputGain, mixPercent, outputGain;
    };

    SettingsNow settingsNow() const noexcept;
    Frame frameAt (float p, const SettingsNow& now) noexcept;
    float compressSample (float x, size_t slot, float mixPercent) noexcept;
    float firstStage (float g1, float targetGain) const noexcept;
    static float afterFirstStage (float g1) noexcept;
    float secondStage (size_t slot, float g2, float arcGain) noexcept;
    float wetAndDry (float x, float gain, float mixPercent) const noexcept;

    /** The chunk stage by stage, each stage over every sample of a channel.
        False where that would not give the frame-by-frame result (a curve or
        release moving, a dry frame, more than two channels): the caller then
        runs frame by frame, and reading the frames again changes nothing. */
    bool compressChunkInStages (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept;
    void compressChannelInStages (float* samples, size_t slot, size_t length) noexcept;
    float releaseStepFor (float targetGain) const noexcept;
    float attackStepFor (size_t slot, float overshoot) noexcept;

    void clearGains() noexcept;
    float arcGainOf (size_t slot, float g1) noexcept;
    float gainOfArc (size_t slot, float g2) noexcept;

    struct CurveCache
    {
        float from = std::numeric_limits<float>::quiet_NaN();
        float to = 0.0f;
    };
    std::array<CurveCache, 2> arcCaches, gainCaches;

    SweptPair threshold { -12.0f };
    SweptPair ratio { 4.0f };
    SweptPair attack { 1.0f };
    SweptPair release { 100.0f };
    std::atomic<float> storedLinearThreshold { 0.25118864f };
    std::atomic<float> storedInverseRatio { 0.25f };

    CompressorCurve curve;
    bool curveValid = false;
    float lastAttackMs = 0.0f;
    float releaseMs = -1.0f, releaseStep = 1.0f;

    std::array<float, 2> detectorGain { 1.0f, 1.0f };
    std::array<float, 2> smoothedGain { 1.0f, 1.0f };
    std::array<float, 2> attackPeakDb { -1.0f, -1.0f };

    // The overshoot whose level is the peak, and the attack step for that peak:
    // a smaller overshoot cannot raise the peak, so its level need not be taken.
    std::array<float, 2> peakOvershoot { 0.0f, 0.0f };
    struct AttackStepCache
    {
        float peakDb = std::numeric_limits<float>::quiet_NaN(), inverseLength = 0.0f, step = 0.0f;
    };
    std::array<AttackStepCache, 2> attackSteps;

    CachedUnflooredGain inputGain, outputGain;

    // A chunk's frames and each sample's value after every stage.
    struct Stages
    {
        using Samples = std::array<float, ChainChunk::maxLength>;
        std::array<Frame, ChainChunk::maxLength> frames;
        Samples input, target, detector, arc, smoothed, sine;
        std::array<uint16_t, ChainChunk::maxLength> kneeSamples, pastKneeSamples;
    };
    Stages stages;
};
} // namespace tamborel
