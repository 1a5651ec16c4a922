#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Smoothing coefficient of a one-pole envelope with a time constant in ms,
    capped at 0.999 so that even the longest times still move. */
float gateCoefficient (float sampleRate, float milliseconds) noexcept;

/** The level in dB the gate compares with its threshold: 20 log10 of the
    magnitude, -100 at 1e-8 and below (and for NaN). */
float gateLevel (float magnitude) noexcept;

/** The smallest magnitude whose gateLevel lies above a finite threshold of
    -100 dB or more. The level never falls as the magnitude rises, so comparing
    a magnitude with this one decides exactly what comparing the levels would,
    without a logarithm per sample. */
float gateOpeningMagnitude (float threshold) noexcept;

/** Whether a threshold has an opening magnitude that decides like the levels do. */
inline bool hasOpeningMagnitude (float threshold) noexcept { return std::isfinite (threshold) && threshold >= -100.0f; }

/** Opens and closes an envelope against a level threshold. */
class GateModule : public ModuleBase
{
public:
    GateModule() noexcept : ModuleBase (percentMixAndGainsWithin (-60.0f, 24.0f)) {}

    void setThreshold (float v) noexcept { threshold.set (limitTo (v, -80.0f, 0.0f)); }
    void setThresholdRange (float v) noexcept { threshold.setRange (limitTo (v, -80.0f, 0.0f)); }
    void setAttack (float v) noexcept { attack.set (limitTo (v, 0.1f, 10000.0f)); }
    void setAttackRange (float v) noexcept { attack.setRange (limitTo (v, 0.1f, 10000.0f)); }
    void setRelease (float v) noexcept { release.set (limitTo (v, 0.1f, 10000.0f)); }
    void setReleaseRange (float v) noexcept { release.setRange (limitTo (v, 0.1f, 10000.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();

    /** Channels 0 and 1 each keep their own envelope; any other channel passes unchanged. */
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: both channels of each frame in one pass, settings read once per chunk. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getThreshold() const noexcept { return threshold; }
    const SweptPair& getAttack() const noexcept { return attack; }
    const SweptPair& getRelease() const noexcept { return release; }
    float getEnvelope (int channel) const noexcept { return envelope[(size_t) (channel == 0 ? 0 : 1)]; }
    float getAttackCoefficient() const noexcept { return attackCoefficient; }
    float getReleaseCoefficient() const noexcept { return releaseCoefficient; }

private:
    /** What one frame's samples share: its gains, threshold and mix. */
    struct Frame
    {
        float inputGain, threshold, outputGain, mix, dry;
        // A threshold that stands still is decided against its opening
        // magnitude, worked out once; a sweeping one against each level.
        bool byMagnitude;
        float openingMagnitude;
    };

    Frame frameAt (float p, float sweptMix, SweptPair::Snapshot inputNow, SweptPair::Snapshot attackNow, SweptPair::Snapshot releaseNow,
                   SweptPair::Snapshot thresholdNow, SweptPair::Snapshot outputNow) noexcept;
    float gateSample (float sample, float& env, const Frame& frame) const noexcept;

    SweptPair threshold { -30.0f };
    SweptPair attack { 1.0f };
    SweptPair release { 50.0f };

    std::array<float, 2> envelope {};
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;

    /** The coefficient for the latest time, recomputed only when the time or rate moves. */
    struct CoefficientCache
    {
        float coefficient (float rate, float milliseconds) noexcept
        {
            if (! (milliseconds == lastMilliseconds && rate == lastRate))
            {
                lastMilliseconds = milliseconds;
                lastRate = rate;
                lastCoefficient = gateCoefficient (rate, milliseconds);
            }
            return lastCoefficient;
        }

        float lastMilliseconds = std::numeric_limits<float>::quiet_NaN(), lastRate = 0.0f, lastCoefficient = 0.0f;
    };
    CoefficientCache attackCache, releaseCache;

    /** The opening magnitude for the latest steady threshold. */
    struct OpeningCache
    {
        float magnitude (float threshold) noexcept
        {
            if (! (threshold == lastThreshold))
            {
                lastThreshold = threshold;
                lastMagnitude = gateOpeningMagnitude (threshold);
            }
            return lastMagnitude;
        }

        float lastThreshold = std::numeric_limits<float>::quiet_NaN(), lastMagnitude = 0.0f;
    };
    OpeningCache openingCache;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
