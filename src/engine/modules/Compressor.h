#pragma once

#include "../ChunkPlans.h"
#include "../SettingCache.h"

#include <array>
#include <cstdint>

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

/** The second stage's release factor per sample: 5 dB per release time. */
float compressorReleaseStep (float releaseMs, float sampleRate) noexcept;

/** The second stage's attack step for the largest overshoot since it began (in dB). */
float compressorEasedAttackStep (float peakDb, float inverseAttackLength) noexcept;

/** The first stage's gain as the second stage follows it: its arcsine in quarter turns. */
float compressorArcOfGain (float gain) noexcept;

/** The second stage's quarter turns back to a gain. */
float compressorGainOfArc (float arc) noexcept;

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

    /** The chain's loop: settings read once per chunk, then each stage of the
        gain over the chunk's wet frames. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getThreshold() const noexcept { return threshold; }
    const SweptPair& getRatio() const noexcept { return ratio; }
    const SweptPair& getAttack() const noexcept { return attack; }
    const SweptPair& getRelease() const noexcept { return release; }
    float getLinearThreshold() const noexcept { return storedLinearThreshold.load (std::memory_order_relaxed); }
    float getInverseRatio() const noexcept { return storedInverseRatio.load (std::memory_order_relaxed); }

    float getDetectorGain (int slot) const noexcept { return detectorGain[(size_t) slot]; }
    float getSmoothedGain (int slot) const noexcept { return smoothedGain[(size_t) slot]; }

private:
    /** The settings as they stand, read once for a chunk (or a single call). */
    struct SettingsNow
    {
        SweptPair::Snapshot input, mix, output, attack, ratio, threshold, release;

        bool curveMoves() const noexcept { return attack.moves || ratio.moves || threshold.moves || release.moves; }
    };

    /** What a wet frame's channels share besides their gains: the curve and the release step. */
    struct Shape
    {
        CompressorCurve curve;
        float releaseStep = 1.0f;
    };

    float compressSample (float x, size_t slot, float mixPercent, const Shape& shape) noexcept;
    float firstStage (float g1, float targetGain, const CompressorCurve& curve) const noexcept;
    static float afterFirstStage (float g1) noexcept;
    float secondStage (size_t slot, float g2, float arcGain, const Shape& shape) noexcept;
    static float wetAndDry (float x, float gain, float mixPercent, float makeupGain) noexcept;
    static float releaseStepFor (float targetGain, const CompressorCurve& curve) noexcept;
    float attackStepFor (size_t slot, float overshoot, const CompressorCurve& curve) noexcept;

    static bool isDry (float mixPercent) noexcept { return mixPercent < 0.001f; }
    SettingsNow settingsNow() const noexcept;
    const Shape& shapeAt (float p, const SettingsNow& now) noexcept;

    /** What a chunk's frames share, worked out before any sample meets the
        curve, and each wet sample's value after every stage. Per frame (k) the
        gains and the mix; the rest per wet frame (i), packed, since a dry frame
        leaves the gains where they are. While the curve's settings hold still,
        every wet frame takes shapes[0]. */
    struct ChunkPlan
    {
        PerFrame<float> gainIn, gainOut, mixPercent;
        PerFrame<uint16_t> wetFrames;
        size_t wetCount = 0;
        PerFrame<Shape> shapes;
        PerFrame<float> input, target, detector, arc, smoothed, sine;
        PerFrame<uint16_t> kneeSamples, pastKneeSamples;
    };
    void planFrames (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept;
    template <bool eachWetFrameItsOwnShape>
    void compressInStages (float* samples, size_t slot, int length) noexcept;

    void clearGains() noexcept;

    SweptPair threshold { -12.0f };
    SweptPair ratio { 4.0f };
    SweptPair attack { 1.0f };
    SweptPair release { 100.0f };
    std::atomic<float> storedLinearThreshold { 0.25118864f };
    std::atomic<float> storedInverseRatio { 0.25f };

    // The curve and release step depend on nothing but their settings and the
    // rate, and the gain's arcsine and sine on nothing but the gain: each is
    // worked out again only when what it depends on moves.
    SettingCache<designCompressorCurve> curveFor;
    SettingCache<compressorReleaseStep> releaseStepOf;
    Shape shape;
    std::array<SettingCache<compressorArcOfGain>, 2> arcOf;
    std::array<SettingCache<compressorGainOfArc>, 2> gainOf;
    std::array<SettingCache<compressorEasedAttackStep>, 2> easedAttackStepOf;

    std::array<float, 2> detectorGain { 1.0f, 1.0f };
    std::array<float, 2> smoothedGain { 1.0f, 1.0f };
    std::array<float, 2> attackPeakDb { -1.0f, -1.0f };

    // The overshoot whose level is the peak: a smaller overshoot cannot raise
    // the peak, so its level need not be taken.
    std::array<float, 2> peakOvershoot { 0.0f, 0.0f };

    CachedUnflooredGain inputGain, outputGain;
    ChunkPlan plan;
};
} // namespace tamborel
