#pragma once

#include "../ChunkPlans.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Three slowly modulated delay voices per channel group.

    Voices 0..2 serve channel 0, voices 3..5 every other channel. Each reads
    15 ms (plus 0, 0.3 or 0.6 ms) behind the input, swung by up to 8 ms by its
    own LFO; the groups weight their voices differently, so a mono source comes
    out wide. The weighted mean is smoothed at 12 kHz and softly saturated. */
class ChorusModule : public ModuleBase
{
public:
    void setDepth (float v) noexcept { depth.set (limitTo (v, 0.0f, 100.0f)); }
    void setDepthRange (float v) noexcept { depth.setRange (limitTo (v, 0.0f, 100.0f)); }
    void setRate (float v) noexcept { rate.set (limitTo (v, 0.1f, 10.0f)); }
    void setRateRange (float v) noexcept { rate.setRange (limitTo (v, 0.1f, 10.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, each frame's shared values computed once. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getDepth() const noexcept { return depth; }
    const SweptPair& getRate() const noexcept { return rate; }

    static constexpr int ringSize = 8192;
    static constexpr int ringMask = ringSize - 1;
    static constexpr int voicesPerGroup = 3;
    static constexpr float baseDelayMs = 15.0f;
    static constexpr float maximumModulationMs = 8.0f;
    static constexpr std::array<float, voicesPerGroup> extraDelayMs { 0.0f, 0.3f, 0.6f };
    static constexpr std::array<float, voicesPerGroup> rateFactors { 0.8f, 1.0f, 1.2f };

    /** Voice weights per group; a mono preparation weights both groups alike. */
    static constexpr std::array<float, 2 * voicesPerGroup> monoGains { 0.8f, 0.3f, 0.3f, 0.8f, 0.3f, 0.3f };
    static constexpr std::array<float, 2 * voicesPerGroup> stereoGains { 0.8f, 0.255f, 0.21f, 0.56f, 0.255f, 0.3f };

private:
    /** One delay line per channel group: its three voices all write the same
        sample at the same place, so they read from one ring. */
    struct Group
    {
        std::array<float, ringSize> ring {};
        int writeIndex = 0;
        std::array<double, voicesPerGroup> phases {}; // each voice's LFO, radians
        std::array<float, voicesPerGroup> gains {};
        float gainSum = 0.0f;
        float smoothed = 0.0f;
    };

    /** What the samples of one frame share: their gains, mix, swing and the voices' LFO steps. */
    struct Frame
    {
        float outputGain, wetFraction, modulationDepth;
        std::array<double, voicesPerGroup> steps;
    };

    using Lfos = std::array<float, voicesPerGroup>;

    /** How far behind the newest sample each voice reads: whole samples and the
        weights of the two neighbours. The same for every group at the same LFO values. */
    struct Taps
    {
        std::array<int, voicesPerGroup> wholeDelays;
        std::array<float, voicesPerGroup> olderWeights, newerWeights;
    };

    /** What a chunk's frames share, worked out before any sample goes through
        the ring, and what each stage hands the next. Planned per frame (k),
        then packed in place to the wet frames (i), since a dry frame leaves the
        LFOs and the ring alone: a chunk wet throughout is its own packing.
        v: the voice. One set of LFOs serves every group. */
    struct ChunkPlan
    {
        PerFrame<float> gainIn, gainOut, wetFraction, modulationDepth;
        PerFrame<bool> wet;
        std::array<PerFrame<double>, voicesPerGroup> steps, phases;

        PerFrame<int> wetFrames;
        int wetCount = 0;
        std::array<float*, 2> wetSamples {}; // the chunk's channels, or their wet frames packed below
        std::array<PerFrame<float>, 2> packedSamples;
        std::array<PerFrame<float>, voicesPerGroup> lfos, olderWeights;
        std::array<PerFrame<int>, voicesPerGroup> wholeDelays;
        std::array<PerFrame<float>, 2> inputs, means, smoothed;
    };

    void planFrames (const ChainChunk& chunk) noexcept;
    void packWetFrames (const ChainChunk& chunk) noexcept;
    void planLfos() noexcept;
    void planTaps() noexcept;
    void voicesStage (size_t slot) noexcept;
    void smoothStage (size_t channels) noexcept;
    void wetAndDryStage (size_t slot) noexcept;
    void unpackWetFrames (const ChainChunk& chunk) noexcept;

    Frame frameAt (float p, float wetMix, SweptPair::Snapshot depthNow, SweptPair::Snapshot rateNow, SweptPair::Snapshot outputNow) noexcept;
    static Lfos lfosThenAdvance (Group& group, const Frame& frame) noexcept;
    Taps tapsFor (const Lfos& lfos, const Frame& frame) const noexcept;
    inline float chorusSample (float u, Group& group, const Taps& taps, const Frame& frame) noexcept;
    Group& groupOf (int channel) noexcept { return groups[(size_t) (channel == 0 ? 0 : 1)]; }

    /** The LFO swing in samples for a depth, computed only when the depth moves. */
    float modulationDepthFor (float depthPercent) noexcept;

    SweptPair depth { 30.0f };
    float depthOfModulation = std::numeric_limits<float>::quiet_NaN(), rateOfModulation = 0.0f, modulationInSamples = 0.0f;
    SweptPair rate { 0.6f };

    std::array<Group, 2> groups;
    std::array<float, voicesPerGroup> voiceDelays {}; // base plus extra delay, samples
    std::array<CachedPhaseStep, voicesPerGroup> voiceSteps;
    float smoothingCoefficient = 1.0f;
    ChunkPlan plan;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
