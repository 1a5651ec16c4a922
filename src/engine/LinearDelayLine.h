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

    /** pushSample then popSample for each sample in turn, in place, with a
        delay per sample: what those calls give. The positions and the delay
        stay in locals, which the compiler cannot do for the members (the
        buffer's stores might reach them). */
    void pushThenPopEach (float* samples, const float* delays, size_t length) noexcept
    {
        auto* const data = buffer.data();
        const auto size = totalSize;
        const auto stepBackOnce = [size] (int position) { return position == 0 ? size - 1 : position - 1; };
        auto write = writePosition, read = readPosition;
        auto whole = delayWhole;
        auto current = delay, fraction = delayFraction;
        for (size_t k = 0; k < length; ++k)
        {
            data[write] = samples[k];
            write = stepBackOnce (write);

            if (delays[k] >= 0.0f)
            {
                current = std::isnan (delays[k]) ? 0.0f : juce::jlimit (0.0f, (float) (size - 1), delays[k]);
                whole = (int) std::floor (current);
                fraction = current - (float) whole;
            }
            auto index1 = read + whole;
            auto index2 = index1 + 1;
            if (index2 >= size)
            {
                index1 %= size;
                index2 %= size;
            }
            const auto value1 = data[index1];
            const auto value2 = data[index2];
            read = stepBackOnce (read);
            samples[k] = value1 + fraction * (value2 - value1);
        }
        writePosition = write;
        readPosition = read;
        delay = current;
        delayWhole = whole;
        delayFraction = fraction;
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
