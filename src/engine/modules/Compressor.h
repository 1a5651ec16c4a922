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

    /** Off: the curve and gains are re-derived for every sample (reference for tests). */
    void setCaching (bool on) noexcept { caching = on; }

private:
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

    CachedUnflooredGain inputGain, outputGain;
    bool caching = true;
};
} // namespace tamborel
