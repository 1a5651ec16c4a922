#include "Delay.h"

namespace tamborel
{
namespace
{
    /** tanh worked out in double and rounded once: the correctly rounded float
        but for a hundred or so of the 7e8 floats below 12 in magnitude, within
        2 units of the library's float tanh (which itself is off by one unit
        in a sixth of them), and at about half its cost. Near zero its cubic
        term is the whole correction, free of the cancellation the exponential
        form would suffer. */
    float loopTanh (float x) noexcept
    {
        const auto value = (double) x;
        const auto magnitude = std::abs (value);
        if (! (magnitude > 1.0e-4)) // NaN too
            return (float) (value - value * value * value * (1.0 / 3.0));
        const auto growth = std::exp (2.0 * magnitude);
        return (float) std::copysign (1.0 - 2.0 / (growth + 1.0), value);
    }
} // namespace

void DelayModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    const auto longest = (int) (4.0f * sampleRate);
    for (auto* line : { &left, &right })
        line->setMaximumDelayInSamples (juce::jmax (0, longest));
    reset();
}

void DelayModule::reset()
{
    left.reset();
    right.reset();
    lastDelayedLeft = lastDelayedRight = 0.0f;
}

DelayModule::SettingsNow DelayModule::settingsNow() const noexcept
{
    return { input.snapshot(),
             mix.snapshot(),
             output.snapshot(),
             time.snapshot(),
             feedback.snapshot(),
             pingPong.load (std::memory_order_relaxed),
             pingPongDirection.load (std::memory_order_relaxed) };
}

DelayModule::Frame DelayModule::frameAt (float p, const SettingsNow& now) noexcept
{
    const auto recompute = ! caching;
    Frame frame { inputGain (now.input.at (p), recompute), now.mix.at (p), outputGain (now.output.at (p), recompute), 0.0f, 0.0f };
    if (std::abs (frame.mixPercent) < 0.001f)
        return frame;
    frame.delay = limitTo (std::max (1.0f, now.time.at (p) / 1000.0f * sampleRate), 0.0f, (float) left.getMaximumDelayInSamples());
    frame.feedback = now.feedback.at (p);
    return frame;
}

float DelayModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto now = settingsNow();
    const auto frame = frameAt (p, now);
    const auto x = sample * frame.inputGain;
    if (std::abs (frame.mixPercent) < 0.001f)
        return x * frame.outputGain;
    return echoSample (x, channel == 0, frame, now) * frame.outputGain;
}

void DelayModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto frame = frameAt (progressAt[k], now);
        const auto bypassed = std::abs (frame.mixPercent) < 0.001f;
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& sample = chunk.channel (c)[k];
            const auto x = sample * frame.inputGain;
            sample = (bypassed ? x : echoSample (x, c == 0, frame, now)) * frame.outputGain;
        }
    }
}

float DelayModule::echoSample (float x, bool isLeft, const Frame& frame, const SettingsNow& now) noexcept
{
    const auto fb = frame.feedback;
    auto& own = isLeft ? left : right;
    // A delay the line already holds needs no new setting (a negative one keeps it).
    const auto y = own.popSample (frame.delay == own.getDelay() ? -1.0f : frame.delay);

    if (! now.pingPong)
    {
        own.pushSample (loopTanh (0.7f * (finiteOrZero (x) + fb * y)));
    }
    else
    {
        // One side takes the input; the other hears only the echo crossing over.
        const bool rightTakesInput = now.rightTakesInput;
        if (isLeft)
        {
            own.pushSample (loopTanh (0.7f * (rightTakesInput ? fb * lastDelayedRight : finiteOrZero (x) + fb * lastDelayedRight)));
            lastDelayedLeft = y;
        }
        else
        {
            own.pushSample (loopTanh (0.7f * (rightTakesInput ? finiteOrZero (x) + fb * lastDelayedLeft : fb * lastDelayedLeft)));
            lastDelayedRight = y;
        }
    }

    return x + (frame.mixPercent / 100.0f) * y;
}
} // namespace tamborel
