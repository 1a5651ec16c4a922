#pragma once

#include "../ChunkPlans.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** A chain of first-order all-pass stages swept by an LFO, added on top of the dry signal.

    The stage corner sweeps between 200 Hz and 4 kHz (as fractions of half the
    sample rate), the depth scaling how far up it goes. `order` stages run
    (1..6); the host's "Phaser Order" 0..5 arrives with 0 stored as 1. The two
    channel groups have their own stages and LFO, the second LFO a quarter
    cycle ahead. */
class PhaserModule : public ModuleBase
{
public:
    void setDepth (float v) noexcept { depth.set (limitTo (v, 0.0f, 100.0f)); }
    void setDepthRange (float v) noexcept { depth.setRange (limitTo (v, 0.0f, 100.0f)); }
    void setRate (float v) noexcept { rate.set (limitTo (v, 0.1f, 10.0f)); }
    void setRateRange (float v) noexcept { rate.setRange (limitTo (v, 0.1f, 10.0f)); }
    void setOrder (float v) noexcept { order.set (std::isnan (v) ? 1.0f : limitTo (v, 1.0f, (float) maximumStages)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, what a frame shares computed once. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getDepth() const noexcept { return depth; }
    const SweptPair& getRate() const noexcept { return rate; }
    float getOrder() const noexcept { return order.get(); }

    float getSweepMinimum() const noexcept { return sweepMinimum; }
    float getSweepMaximum() const noexcept { return sweepMaximum; }
    /** The all-pass coefficient a channel group used for its latest sample. */
    float getStageCoefficient (int group) const noexcept { return groups[(size_t) (group == 0 ? 0 : 1)].coefficient; }
    double getLfoPhase (int group) const noexcept { return groups[(size_t) (group == 0 ? 0 : 1)].lfoPhase; }

    static constexpr int maximumStages = 6;

private:
    /** What the samples of one frame share. */
    struct Frame
    {
        float lfoRate, depthPercent, outputGain, wetFraction;
        int stages;
    };

    struct Group;
    float phaserSample (float u, Group& group, const Frame& frame) noexcept;
    float coefficientThenAdvance (Group& group, double lfoStep, float depthPercent) noexcept;
    float coefficientFor (float lfo, float depthPercent) const noexcept;
    void coefficientsFor (const float* lfos, const float* depthPercents, float* coefficients, int length) const noexcept;
    float stagesSample (float u, Group& group, float a, int stages, float wetFraction, float outputGain) noexcept;

    /** What a chunk's frames share, worked out before any sample goes through the stages. */
    struct ChunkPlan : LfoFramePlan
    {
        PerFrame<float> depthPercent;
        std::array<PerFrame<float>, 2> coefficients; // per channel group
    };
    void planFrames (const ChainChunk& chunk, ChunkPlan& plan) noexcept;
    void planCoefficients (int length, Group& group, ChunkPlan& plan, PerFrame<float>& coefficients) noexcept;
    void processChunkFrameByFrame (const ChainChunk& chunk) noexcept;
    Group& groupOf (int channel) noexcept { return groups[(size_t) (channel == 0 ? 0 : 1)]; }
    int stageCount() const noexcept { return juce::jlimit (1, maximumStages, (int) order.get()); }

    struct Group
    {
        float coefficient = 0.0f;
        std::array<float, maximumStages> stageStates {};
        double lfoPhase = 0.0;
        CachedPhaseStep lfoStep;
        float feedbackSample = 0.0f;
    };

    SweptPair depth { 25.0f };
    SweptPair rate { 1.0f };
    Setting order { 2.0f };

    std::array<Group, 2> groups;
    float sweepMinimum = 200.0f / 22050.0f;
    float sweepMaximum = 4000.0f / 22050.0f;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
