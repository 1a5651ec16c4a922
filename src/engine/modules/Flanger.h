#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Flanger with feedback. */
class FlangerModule : public ModuleBase
{
public:
    void setDepth (float v) noexcept { depth.set (v); }
    void setDepthRange (float v) noexcept { depth.setRange (v); }
    void setRate (float v) noexcept { rate.set (v); }
    void setRateRange (float v) noexcept { rate.setRange (v); }
    void setFeedback (float v) noexcept { feedback.set (v); }
    void setFeedbackRange (float v) noexcept { feedback.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDepth() const noexcept { return depth; }
    const SweptPair& getRate() const noexcept { return rate; }
    const SweptPair& getFeedback() const noexcept { return feedback; }

private:
    SweptPair depth { 25.0f };
    SweptPair rate { 1.0f };
    SweptPair feedback { 0.0f };
};
} // namespace tamborel
