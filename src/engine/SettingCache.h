#pragma once

// Settings are swept per sample, but most of the time the swept value does not
// move: a costly pure function of it (a dB gain, a drive curve) is then computed
// once, not for every sample. The cached result is the very float a fresh
// computation gives, so caching never changes the output.

#include "ModuleKit.h"

#include <cmath>
#include <limits>

namespace tamborel
{
/** 10^(dB / 20) with no silence floor, for modules whose gains have none. */
inline float unflooredDecibelGain (float decibels) noexcept
{
    return std::pow (10.0f, decibels / 20.0f);
}

/** Not-a-number and infinite samples as silence, for what feeds a module's memory:
    one such sample would otherwise circulate in a feedback path or a filter for good. */
inline float finiteOrZero (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}

template <float (*function) (float) noexcept>
class SettingCache
{
public:
    /** The function's result for this value. */
    float operator() (float value) noexcept
    {
        // NaN never equals itself, so it is recomputed every time, as it should be.
        if (! (value == lastValue))
        {
            lastValue = value;
            lastResult = function (value);
        }
        return lastResult;
    }

private:
    float lastValue = std::numeric_limits<float>::quiet_NaN();
    float lastResult = 0.0f;
};

using CachedDecibelGain = SettingCache<decibelGain>;
using CachedUnflooredGain = SettingCache<unflooredDecibelGain>;
} // namespace tamborel
