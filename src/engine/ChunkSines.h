#pragma once

// An oscillator's sines for a whole chunk at once: the same values as
// oscillatorSine gives one phase at a time, bit for bit, two at a time.

#include "ModuleKit.h"

#include <cstring>

namespace tamborel
{
/** sines[k] = (float) oscillatorSine (phases[k]) for every k. */
inline void oscillatorSines (const double* phases, float* sines, int count) noexcept
{
    int k = 0;
#if defined(__GNUC__)
    using namespace fastmath_detail;
    using Pair = double __attribute__ ((vector_size (16)));
    constexpr double shifter = 4503599627370496.0; // 2^52: adding and taking it away rounds to a whole number
    const Pair zero {}, one = zero + 1.0;
    // The whole part of a pair not negative: a conversion to int and back does not vectorise without SSE4.1.
    const auto wholePart = [&] (Pair y) {
        const auto nearest = (y + shifter) - shifter;
        return nearest - (nearest > y ? one : zero);
    };
    for (; k + 2 <= count; k += 2)
    {
        Pair x;
        std::memcpy (&x, phases + k, sizeof (x));
        // Where the scalar path would leave its series (negative or huge phases, NaN), it runs as it is.
        if (! (x[0] >= 0.0 && x[0] < 1.0e6 && x[1] >= 0.0 && x[1] < 1.0e6))
        {
            sines[k] = (float) oscillatorSine (x[0]);
            sines[k + 1] = (float) oscillatorSine (x[1]);
            continue;
        }
        // oscillatorSine's arithmetic lane by lane: its quadrant (truncated, the phase not
        // negative), its reduction, both series, then the quadrant's pick instead of its switch.
        const auto quadrant = wholePart (x * twoOverPi + 0.5);
        const auto r = (x - quadrant * halfPiHigh) - quadrant * halfPiLow;
        const auto withinFour = quadrant - 4.0 * wholePart (quadrant * 0.25); // 0, 1, 2 or 3
        const auto cosineWanted = (withinFour == 1.0) | (withinFour == 3.0);
        // An LFO stays in a quadrant for many samples: both lanes nearly always
        // want the same series, and then only that one is worked out.
        Pair value;
        if (withinFour[0] == withinFour[1])
            value = cosineWanted[0] != 0 ? cosSeries (r) : sinSeries (r);
        else
            value = cosineWanted ? cosSeries (r) : sinSeries (r);
        const auto signedValue = withinFour >= 2.0 ? -value : value;
        sines[k] = (float) signedValue[0];
        sines[k + 1] = (float) signedValue[1];
    }
#endif
    for (; k < count; ++k)
        sines[k] = (float) oscillatorSine (phases[k]);
}
} // namespace tamborel
