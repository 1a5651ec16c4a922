#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Remembers the result of a costly pure function of one setting, so a steady
    setting costs a comparison per sample instead of a pow or a design. The
    result is exactly what the function gives for the current value. */
template <float (*function) (float) noexcept>
class SettingCache
{
public:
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

using DecibelGainCache = SettingCache<decibelGain>;
} // namespace tamborel
