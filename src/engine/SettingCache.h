#pragma once

// Settings are swept per sample, but most of the time the swept value does not
// move: a costly pure function of it (a dB gain, a drive curve, a filter
// design) is then computed once, not for every sample. The cached result is
// the very one a fresh computation gives, so caching never changes the output.

#include "ModuleKit.h"

#include <cmath>
#include <limits>
#include <tuple>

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

/** A costly pure function of a module's settings, worked out again only when
    one of its inputs moves: what a setting held still asks for, the cache
    gives without a computation. Its key is the function's whole argument
    list, so no input (a sample rate, a line's length) can be left out of it. */
template <auto function>
class SettingCache;

template <typename Result, typename... Inputs, Result (*function) (Inputs...) noexcept>
class SettingCache<function>
{
public:
    /** The function's result for these inputs. */
    const Result& operator() (Inputs... inputs) noexcept
    {
        // NaN never equals itself, so it is recomputed every time, as it should be.
        if (! (known && lastInputs == std::tuple<Inputs...> (inputs...)))
        {
            lastInputs = { inputs... };
            lastResult = function (inputs...);
            known = true;
        }
        return lastResult;
    }

private:
    std::tuple<Inputs...> lastInputs {};
    Result lastResult {};
    bool known = false;
};

using CachedDecibelGain = SettingCache<decibelGain>;
using CachedUnflooredGain = SettingCache<unflooredDecibelGain>;
} // namespace tamborel
