#include "Delay.h"

namespace tamborel
{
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

float DelayModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto recompute = ! caching;
    const auto x = sample * inputGain (input.swept (p), recompute);

    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return x * outputGain (output.swept (p), recompute);

    const auto delay = limitTo (std::max (1.0f, time.swept (p) / 1000.0f * sampleRate), 0.0f, (float) left.getMaximumDelayInSamples());
    const auto fb = feedback.swept (p);
    const bool isLeft = channel == 0;
    auto& own = isLeft ? left : right;
    const auto y = own.popSample (delay);

    if (! pingPong.load (std::memory_order_relaxed))
    {
        own.pushSample (std::tanh (0.7f * (finiteOrZero (x) + fb * y)));
    }
    else
    {
        // One side takes the input; the other hears only the echo crossing over.
        const bool rightTakesInput = pingPongDirection.load (std::memory_order_relaxed);
        if (isLeft)
        {
            own.pushSample (std::tanh (0.7f * (rightTakesInput ? fb * lastDelayedRight : finiteOrZero (x) + fb * lastDelayedRight)));
            lastDelayedLeft = y;
        }
        else
        {
            own.pushSample (std::tanh (0.7f * (rightTakesInput ? finiteOrZero (x) + fb * lastDelayedLeft : fb * lastDelayedLeft)));
            lastDelayedRight = y;
        }
    }

    const auto out = x + (m / 100.0f) * y;
    return out * outputGain (output.swept (p), recompute);
}
} // namespace tamborel
