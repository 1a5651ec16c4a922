#pragma once

// Input and output gains are set in dB and swept per sample, but most of the
// time the swept value does not move: the power is then computed once, not
// for every sample. The cached factor is the same float that a fresh
// computation gives, so caching never changes the output.

#include "../ModuleKit.h"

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

template <float (*toGain) (float) noexcept>
class CachedGain
{
public:
    /** The factor for a setting in dB; `recompute` forces a fresh computation. */
    float operator() (float decibels, bool recompute = false) noexcept
    {
        if (recompute || ! (decibels == lastDecibels))
        {
            lastDecibels = decibels;
            factor = toGain (decibels);
        }
        return factor;
    }

private:
    float lastDecibels = std::numeric_limits<float>::quiet_NaN();
    float factor = 1.0f;
};

using CachedDecibelGain = CachedGain<decibelGain>;
using CachedUnflooredGain = CachedGain<unflooredDecibelGain>;
} // namespace tamborel
