#pragma once

// A one-channel delay line with linear interpolation that reads and writes
// exactly as the framework's DelayLine<float, Linear> does for one channel (the
// same positions, the same interpolation arithmetic), inline and without its
// per-sample integer divisions.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamborel
{
class LinearDelayLine
{
public:
    /** Sizes the line (host thread: it allocates) and empties it. */
    void setMaximumDelayInSamples (int maximumDelay)
    {
        totalSize = juce::jmax (4, maximumDelay + 1);
        buffer.assign ((size_t) totalSize, 0.0f);
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    void reset() noexcept
    {
        writePosition = readPosition = 0;
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    }

    /** Limits the delay to 0 .. the maximum, as the framework does; NaN reads
        the newest sample rather than an index far outside the line. */
    void setDelay (float newDelay) noexcept
    {
        delay = std::isnan (newDelay) ? 0.0f : juce::jlimit (0.0f, (float) getMaximumDelayInSamples(), newDelay);
        delayWhole = (int) std::floor (delay);
        delayFraction = delay - (float) delayWhole;
    }

    float getDelay() const noexcept { return delay; }

    void pushSample (float sample) noexcept
    {
        buffer[(size_t) writePosition] = sample;
        writePosition = stepBack (writePosition);
    }

    /** The sample the delay reaches back to; a negative (or NaN) delay keeps the last one. */
    float popSample (float newDelay) noexcept
    {
        if (newDelay >= 0.0f)
            setDelay (newDelay);

        auto index1 = readPosition + delayWhole;
        auto index2 = index1 + 1;
        if (index2 >= totalSize)
        {
            index1 %= totalSize;
            index2 %= totalSize;
        }
        const auto value1 = buffer[(size_t) index1];
        const auto value2 = buffer[(size_t) index2];
        readPosition = stepBack (readPosition);
        return value1 + delayFraction * (value2 - value1);
    }

private:
    int stepBack (int position) const noexcept { return position == 0 ? totalSize - 1 : position - 1; }

    std::vector<float> buffer = std::vector<float> (4, 0.0f);
    int totalSize = 4;
    int writePosition = 0, readPosition = 0;
    float delay = 0.0f, delayFraction = 0.0f;
    int delayWhole = 0;
};
} // namespace tamborel
