#pragma once

#include "../ModuleKit.h"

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

private:
    SweptPair time { 250.0f };
    SweptPair feedback { 0.3f };
    std::atomic<bool> pingPong { false };
    std::atomic<bool> pingPongDirection { false };
};
} // namespace tamborel
