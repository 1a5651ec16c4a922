#pragma once

#include <cmath>

namespace tamborel
{
/** The 10 ms sine fade-in and cosine fade-out that soften the edges of a shaped
    signal over a slice or a refresh period. */
class FadeHandler
{
public:
    void prepare (double sampleRate) noexcept;

    /** sin ramp over the first fadeLength samples, cos ramp over the last; 1 between. */
    float edgeGain (int position, int length) const noexcept;

    /** Only the cosine ramp over the last fadeLength samples. */
    float endGain (int position, int length) const noexcept;

    int getFadeLength() const noexcept { return fadeLength; }

private:
    float rampFraction (int samplesIntoRamp) const noexcept;

    int fadeLength = 0;
};
} // namespace tamborel
