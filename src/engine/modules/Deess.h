#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Gain of the upper band for an envelope (linear) against a threshold in dB:
    three quarters of the overshoot in dB is taken off; nothing below the threshold. */
float deessBandGain (float envelope, float thresholdDb) noexcept;

/** A fourth-order Linkwitz-Riley crossover: a low-pass and a high-pass at one
    cutoff whose outputs sum to an all-pass.

    Both halves are a cascade of two state-variable sections with the same
    coefficients, and their first sections see the same input, so that first
    section runs once for both. The coefficients are designed only when the
    cutoff moves. Output and state match two separate framework
    LinkwitzRileyFilter objects sample for sample. */
class LinkwitzRileySplit
{
public:
    void setSampleRate (double newSampleRate) noexcept;
    void setCutoff (float newCutoff) noexcept
    {
        if (newCutoff == cutoff)
            return;
        design (newCutoff);
    }

    void reset() noexcept;

    // Inline: it runs for every sample.
    void process (float input, float& low, float& high) noexcept
    {
        const auto r2 = (float) std::sqrt (2.0);

        const auto yH = (input - (r2 + g) * shared1 - shared2) * h;
        const auto yB = g * yH + shared1;
        shared1 = g * yH + yB;
        const auto yL = g * yB + shared2;
        shared2 = g * yB + yL;

        const auto lowH = (yL - (r2 + g) * low3 - low4) * h;
        const auto lowB = g * lowH + low3;
        low3 = g * lowH + lowB;
        const auto lowL = g * lowB + low4;
        low4 = g * lowB + lowL;
        low = lowL;

        const auto highH = (yH - (r2 + g) * high3 - high4) * h;
        const auto highB = g * highH + high3;
        high3 = g * highH + highB;
        const auto highL = g * highB + high4;
        high4 = g * highB + highL;
        high = highH;
    }

    /** process() for two splits over many inputs each, side by side in the lanes
        of one vector where both have the same coefficients (the same arithmetic
        lane by lane), one after the other otherwise. */
    static void processPairs (LinkwitzRileySplit& first, LinkwitzRileySplit& second, const float* firstInputs, const float* secondInputs, int count,
                              float* firstLows, float* firstHighs, float* secondLows, float* secondHighs) noexcept;

private:
    void design (float newCutoff) noexcept;

    double sampleRate = 44100.0;
    float cutoff = -1.0f;
    float g = 0.0f, h = 0.0f;
    float shared1 = 0.0f, shared2 = 0.0f;
    float low3 = 0.0f, low4 = 0.0f, high3 = 0.0f, high4 = 0.0f;
};

/** Turns down the upper band while it exceeds a threshold. */
class DeessModule : public ModuleBase
{
public:
    void setFreq (float v) noexcept { freq.set (v); }
    void setFreqRange (float v) noexcept { freq.setRange (v); }
    void setThreshold (float v) noexcept { threshold.set (v); }
    void setThresholdRange (float v) noexcept { threshold.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk and once per frame for all
        its channels, which run in one pass. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getFreq() const noexcept { return freq; }
    const SweptPair& getThreshold() const noexcept { return threshold; }


    static constexpr float reductionFactor = 0.75f;

private:
    struct ChannelState
    {
        LinkwitzRileySplit bands;
        float envelope = 0.0f;
        LinearSmoother frequency, threshold;

        // The threshold as a level, and the band's gain at an envelope of 1,
        // for the threshold they were last computed for.
        float levelsThresholdDb = std::numeric_limits<float>::quiet_NaN();
        float thresholdLevel = 0.0f, unitEnvelopeGain = 1.0f;
    };

    /** The settings as they stand, read once for a chunk (or a single call). */
    struct SettingsNow
    {
        SweptPair::Snapshot input, mix, output, freq, threshold;
    };

    /** What one frame's channels share. */
    struct Frame
    {
        float inputGain, mixPercent, outputGain, freq, thresholdDb;
    };

    SettingsNow settingsNow() const noexcept;
    Frame frameAt (float p, const SettingsNow& now) noexcept;
    float deessSample (float x, ChannelState& state, const Frame& frame) noexcept;
    bool holdsStill (const SettingsNow& now) const noexcept;
    void deessChunkInStages (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept;
    ChannelState& stateOf (int channel) noexcept { return channels[(size_t) juce::jlimit (0, juce::jmax (0, channelCount - 1), channel)]; }

    SweptPair freq { 5000.0f };
    SweptPair threshold { -20.0f };

    std::array<ChannelState, 2> channels;

    static float bandGain (ChannelState& state, float thresholdDb) noexcept;
    int channelCount = 0;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float highestCutoff = 20000.0f;
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
