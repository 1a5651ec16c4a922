/*
 * Computes fade gains from sample positions; prepare sets the ramp length both ramps share, and
 * edgeGain falls through to endGain after its fade-in.
 */
#include "FadeHandler.h"

#include <juce_core/juce_core.h>

#include <algorithm>

namespace tamborel
{
void FadeHandler::prepare (double sampleRate) noexcept
{
    // Truncated to whole samples: 44100 Hz gives 441.
    fadeLength = std::max (1, (int) (sampleRate * 0.01));
}

float FadeHandler::rampFraction (int samplesIntoRamp) const noexcept
{
    // fadeLength is 0 until prepare runs; the floor prevents 0 / 0.
    const auto length = (float) std::max (1, fadeLength);
    return std::clamp ((float) samplesIntoRamp / length, 0.0f, 1.0f);
}

float FadeHandler::edgeGain (int position, int length) const noexcept
{
    // Tested first, so the fade-in wins where a short length makes the ramps overlap.
    if (position < fadeLength)
        return std::sin (rampFraction (position) * juce::MathConstants<float>::halfPi);
    return endGain (position, length);
}

float FadeHandler::endGain (int position, int length) const noexcept
{
    // The float quarter turn lies a hair past pi/2: keep the ramp's end at 0, not -4e-8.
    if (position > length - fadeLength)
        return std::max (0.0f, std::cos (rampFraction (position - (length - fadeLength)) * juce::MathConstants<float>::halfPi));
    return 1.0f;
}
} // namespace tamborel
