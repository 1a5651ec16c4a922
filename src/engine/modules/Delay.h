#pragma once

#include "../LinearDelayLine.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

namespace tamborel
{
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

    const SweptPair& getTime() const noexcept { return time; }
    const SweptPair& getFeedback() const noexcept { return feedback; }
    bool getPingPong() const noexcept { return pingPong.load (std::memory_order_relaxed); }
    bool getPingPongDirection() const noexcept { return pingPongDirection.load (std::memory_order_relaxed); }

    /** Longest delay a line holds, in samples. */
    int getMaximumDelay() const noexcept { return left.getMaximumDelayInSamples(); }

    /** Off: gains are recomputed for every sample (reference for tests). */
    void setCaching (bool on) noexcept { caching = on; }

private:
    using Line = LinearDelayLine;

    SweptPair time { 250.0f };
    SweptPair feedback { 0.3f };
    std::atomic<bool> pingPong { false };
    std::atomic<bool> pingPongDirection { false };

    // One mono line per side; each is only ever read and written on its own channel 0.
    Line left, right;
    float lastDelayedLeft = 0.0f, lastDelayedRight = 0.0f;
    CachedDecibelGain inputGain, outputGain;
    bool caching = true;
};
} // namespace tamborel
