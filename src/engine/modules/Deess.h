#pragma once

#include "../ChunkPlans.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Gain of the upper band for an envelope (linear) against a threshold in dB:
    three quarters of the overshoot in dB is taken off; nothing below the threshold. */
float deessBandGain (float envelope, float thresholdDb) noexcept;

/** What a crossover's two state-variable sections share at one cutoff. */
struct CrossoverCoefficients
{
    float g = 0.0f, h = 0.0f;
};

/** The coefficients for a cutoff at a sample rate, in the same arithmetic and
    precision as the framework's Linkwitz-Riley filter. */
CrossoverCoefficients designCrossover (float cutoff, double sampleRate) noexcept;

/** A fourth-order Linkwitz-Riley crossover: a low-pass and a high-pass at one
    cutoff whose outputs sum to an all-pass.

    Both halves are a cascade of two state-variable sections with the same
    coefficients, and their first sections see the same input, so that first
    section runs once for both. The coefficients are designed only when the
    cutoff or the rate moves. Output and state match two separate framework
    LinkwitzRileyFilter objects sample for sample. */
class LinkwitzRileySplit
{
public:
    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void setCutoff (float newCutoff) noexcept { coefficients = coefficientsFor (newCutoff); }

    /** The coefficients for a cutoff at this split's rate, without taking them. */
    const CrossoverCoefficients& coefficientsFor (float cutoff) noexcept { return design (cutoff, sampleRate); }

    void reset() noexcept;

    void process (float input, float& low, float& high) noexcept { processWith (coefficients, input, low, high); }

    /** process() for two splits over many inputs each, input i through the
        coefficients of its own: side by side in the lanes of one vector (the
        same arithmetic lane by lane). */
    static void processPairs (LinkwitzRileySplit& first, LinkwitzRileySplit& second, const float* firstInputs, const float* secondInputs,
                              const CrossoverCoefficients* firstCoefficients, const CrossoverCoefficients* secondCoefficients, int count,
                              float* firstLows, float* firstHighs, float* secondLows, float* secondHighs) noexcept;

    /** process() over many inputs, input i through the coefficients of its own. */
    void processEach (const float* inputs, const CrossoverCoefficients* eachCoefficients, int count, float* lows, float* highs) noexcept
    {
        for (int i = 0; i < count; ++i)
            processWith (eachCoefficients[i], inputs[i], lows[i], highs[i]);
    }

private:
    // Inline: it runs for every sample.
    void processWith (const CrossoverCoefficients& c, float input, float& low, float& high) noexcept
    {
        const auto r2 = (float) std::sqrt (2.0);
        const auto g = c.g, h = c.h;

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

    double sampleRate = 44100.0;
    SettingCache<designCrossover> design;
    CrossoverCoefficients coefficients;
    float shared1 = 0.0f, shared2 = 0.0f;
    float low3 = 0.0f, low4 = 0.0f, high3 = 0.0f, high4 = 0.0f;
};

/** The threshold as a level, and the upper band's gain at an envelope of 1. */
struct DeessThresholdLevels
{
    float thresholdLevel = 0.0f, unitEnvelopeGain = 1.0f;
};

DeessThresholdLevels deessThresholdLevels (float thresholdDb) noexcept;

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

    /** The chain's loop: settings read once per chunk, then each stage of
        deessSample over the chunk's wet frames, both channels' crossovers side by side. */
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
        SettingCache<deessThresholdLevels> levels;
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

    /** What a chunk's frames share, worked out before any sample goes through
        the crossovers, and what each stage hands the next. Per frame (k) the
        gains and the wet fraction; the rest per wet frame (i), packed, since a
        dry frame leaves every channel's state alone; c: the channel. */
    struct ChunkPlan
    {
        PerFrame<float> gainIn, gainOut, wetFraction;
        PerFrame<int> wetFrames;
        int wetCount = 0;
        std::array<PerFrame<CrossoverCoefficients>, 2> crossovers;
        std::array<PerFrame<float>, 2> thresholdLevels, unitEnvelopeGains;
        std::array<PerFrame<float>, 2> inputs, lows, highs, gains;
    };

    SettingsNow settingsNow() const noexcept;
    Frame frameAt (float p, const SettingsNow& now) noexcept;
    float deessSample (float x, ChannelState& state, const Frame& frame) noexcept;
    static float bandGain (ChannelState& state, float thresholdDb) noexcept;
    ChannelState& stateOf (int channel) noexcept { return channels[(size_t) juce::jlimit (0, juce::jmax (0, channelCount - 1), channel)]; }

    void planFrames (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept;
    void planChannel (size_t c, const float* progressAt, const SettingsNow& now) noexcept;
    void inputStage (float* samples, size_t c, int length) noexcept;
    void crossoverStage (size_t channels) noexcept;
    void envelopeAndGainStage (size_t c) noexcept;
    void mixStage (float* samples, size_t c, int length) noexcept;

    SweptPair freq { 5000.0f };
    SweptPair threshold { -20.0f };

    std::array<ChannelState, 2> channels;

    int channelCount = 0;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    float highestCutoff = 20000.0f;
    CachedDecibelGain inputGain, outputGain;
    ChunkPlan plan;
};
} // namespace tamborel
