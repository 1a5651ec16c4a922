#pragma once

#include "../LinearDelayLine.h"
#include "../ChunkPlans.h"
#include "../SettingCache.h"

namespace tamborel
{
/** The tanh the echo loop saturates with: the correctly rounded float tanh
    below 12 in magnitude, 1 (signed) beyond, and for NaN a bounded value. */
float delayLoopTanh (float x) noexcept;

/** Feedback echo with ping-pong. */
class DelayModule : public ModuleBase
{
public:
    void setTime (float v) noexcept { time.set (v); }
    void setTimeRange (float v) noexcept { time.setRange (v); }
    void setFeedback (float v) noexcept { feedback.set (v); }
    void setFeedbackRange (float v) noexcept { feedback.setRange (v); }
    void setPingPong (bool on) noexcept { pingPong.store (on, std::memory_order_relaxed); }
    void setPingPongDirection (bool on) noexcept { pingPongDirection.store (on, std::memory_order_relaxed); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, a frame's delay and
        feedback derived once for both channels. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getTime() const noexcept { return time; }
    const SweptPair& getFeedback() const noexcept { return feedback; }
    bool getPingPong() const noexcept { return pingPong.load (std::memory_order_relaxed); }
    bool getPingPongDirection() const noexcept { return pingPongDirection.load (std::memory_order_relaxed); }

    /** Longest delay a line holds, in samples. */
    int getMaximumDelay() const noexcept { return left.getMaximumDelayInSamples(); }


private:
    using Line = LinearDelayLine;

    /** The settings as they stand, read once for a chunk (or a single call). */
    struct SettingsNow
    {
        SweptPair::Snapshot input, mix, output, time, feedback;
        bool pingPong, rightTakesInput;
    };

    /** What one frame's channels share. */
    struct Frame
    {
        float inputGain, mixPercent, outputGain, delay, feedback;
    };

    SettingsNow settingsNow() const noexcept;
    Frame frameAt (float p, const SettingsNow& now) noexcept;
    float delayFor (float timeMs) const noexcept;
    void fillFrames (Frame* frames, int length, const float* progressAt, const SettingsNow& now) noexcept;
    static bool isBypassed (const Frame& frame) noexcept { return std::abs (frame.mixPercent) < 0.001f; }
    void echoChunkInStages (const ChainChunk& chunk, const Frame* frames, const SettingsNow& now) noexcept;
    float readEcho (bool isLeft, const Frame& frame) noexcept;
    /** What goes into the loop's tanh; keeps the ping-pong's crossings. */
    float loopInput (float x, float y, bool isLeft, const Frame& frame, const SettingsNow& now) noexcept;
    float echoSample (float x, bool isLeft, const Frame& frame, const SettingsNow& now) noexcept;

    SweptPair time { 250.0f };
    SweptPair feedback { 0.3f };
    std::atomic<bool> pingPong { false };
    std::atomic<bool> pingPongDirection { false };

    // One mono line per side; each is only ever read and written on its own channel 0.
    Line left, right;
    float lastDelayedLeft = 0.0f, lastDelayedRight = 0.0f;
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
