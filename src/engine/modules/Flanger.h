#pragma once

#include "../ChunkPlans.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** A very short modulated delay with feedback, added on top of the dry signal.

    Depth 0 holds the delay at 5.05 ms; depth 100 sweeps it over 0.1..10 ms.
    The two channel groups have their own line and LFO, the second LFO half a
    cycle behind the first. A DC blocker in the feedback path keeps a steady
    input from building an offset at high feedback. */
class FlangerModule : public ModuleBase
{
public:
    void setDepth (float v) noexcept { depth.set (limitTo (v, 0.0f, 100.0f)); }
    void setDepthRange (float v) noexcept { depth.setRange (limitTo (v, 0.0f, 100.0f)); }
    void setRate (float v) noexcept { rate.set (limitTo (v, 0.1f, 20.0f)); }
    void setRateRange (float v) noexcept { rate.setRange (limitTo (v, 0.1f, 20.0f)); }
    void setFeedback (float v) noexcept { feedback.set (limitTo (v, -0.95f, 0.95f)); }
    void setFeedbackRange (float v) noexcept { feedback.setRange (limitTo (v, -0.95f, 0.95f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, what a frame shares computed once. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getDepth() const noexcept { return depth; }
    const SweptPair& getRate() const noexcept { return rate; }
    const SweptPair& getFeedback() const noexcept { return feedback; }

    /** LFO phase of a channel group (0: channel 0, 1: the others), radians. */
    double getLfoPhase (int group) const noexcept { return groups[(size_t) (group == 0 ? 0 : 1)].lfoPhase; }

    static constexpr int ringSize = 4096;
    static constexpr int ringMask = ringSize - 1;

    /** Delay in samples for an LFO value in -1..1 (ring limits 1..4095). */
    static float delayInSamples (float depthPercent, float lfo, float sampleRate) noexcept;

    /** How far the LFO swings the delay at a depth, in ms: a frame's worth, taken out of every sample's delay. */
    static float swingMilliseconds (float depthPercent) noexcept { return 4.95f * depthPercent / 100.0f; }
    static float delayForSwing (float swingMilliseconds, float lfo, float sampleRate) noexcept;

    /** Where a delay reads in the ring: two neighbouring indices and the weight of the second. */
    struct ReadPoint
    {
        int first = 0, second = 0;
        float fraction = 0.0f;
    };
    static ReadPoint readPoint (int writeIndex, float delay) noexcept;

private:
    /** What the samples of one frame share. */
    struct Frame
    {
        float lfoRate, swingMilliseconds, feedbackAmount, outputGain, wetFraction;
    };

    struct Group;
    float flangerSample (float u, Group& group, const Frame& frame) noexcept;
    float delayedSample (float u, Group& group, float delay, float feedbackAmount, float wetFraction, float gainOut) noexcept;

    /** What a chunk's frames share, worked out before any sample goes through the line. */
    struct ChunkPlan : LfoFramePlan
    {
        PerFrame<float> swing, feedbackAmount;
        std::array<PerFrame<float>, 2> delays; // per channel group
    };
    void planFrames (const ChainChunk& chunk, ChunkPlan& plan) noexcept;
    void planDelays (int length, Group& group, ChunkPlan& plan, PerFrame<float>& delays) noexcept;
    void processChunkFrameByFrame (const ChainChunk& chunk) noexcept;
    Group& groupOf (int channel) noexcept { return groups[(size_t) (channel == 0 ? 0 : 1)]; }

    struct Group
    {
        std::array<float, ringSize> ring {};
        int writeIndex = 0;
        double lfoPhase = 0.0;
        CachedPhaseStep lfoStep;
        float feedbackSample = 0.0f;
        float blockerInput = 0.0f, blockerOutput = 0.0f;
    };

    SweptPair depth { 25.0f };
    SweptPair rate { 1.0f };
    SweptPair feedback { 0.0f };

    std::array<Group, 2> groups;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
