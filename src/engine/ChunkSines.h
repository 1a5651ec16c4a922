#pragma once

// An oscillator's sines for a whole chunk at once: the same values as
// oscillatorSine gives one phase at a time, bit for bit.

#include "ModuleKit.h"

#include <algorithm>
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

namespace chunksines_detail
{
    /** The sines of a run of phases reduced into one quadrant: one polynomial
        in one loop, which the compiler vectorises. */
    inline void sinesOfOneQuadrant (const double* reduced, float* sines, size_t length, int quadrant) noexcept
    {
        using namespace fastmath_detail;
        switch (quadrant)
        {
            case 0: for (size_t k = 0; k < length; ++k) sines[k] = (float) sinNearZero (reduced[k]); break;
            case 1: for (size_t k = 0; k < length; ++k) sines[k] = (float) cosNearZero (reduced[k]); break;
            case 2: for (size_t k = 0; k < length; ++k) sines[k] = (float) -sinNearZero (reduced[k]); break;
            default: for (size_t k = 0; k < length; ++k) sines[k] = (float) -cosNearZero (reduced[k]); break;
        }
    }
} // namespace chunksines_detail

/** sines[k] = (float) oscillatorSine (phases[k]) for every k, with the same
    reduction, but split into runs of phases in one quadrant: a slow LFO stays
    in one for hundreds of samples, and the quadrant's switch per phase would
    keep the polynomials apart. polynomialRange: the caller knows every phase
    lies in 0 .. 1e6, where oscillatorSine takes its polynomial path. */
inline void oscillatorSinesInRuns (const double* phases, float* sines, size_t length, bool polynomialRange) noexcept
{
    using namespace fastmath_detail;
    if (! polynomialRange)
    {
        for (size_t k = 0; k < length; ++k)
            sines[k] = (float) oscillatorSine (phases[k]);
        return;
    }

    constexpr size_t blockLength = 256;
    int quadrants[blockLength];
    double reducedPhases[blockLength];
    for (size_t blockStart = 0; blockStart < length; blockStart += blockLength)
    {
        const auto* x = phases + blockStart;
        auto* y = sines + blockStart;
        const auto count = std::min (blockLength, length - blockStart);
        for (size_t k = 0; k < count; ++k)
        {
            // Below 1e6 the whole number of quarter turns fits an int: the same truncation.
            const auto whole = (int) (x[k] * twoOverPi + 0.5);
            const auto quadrant = (double) whole;
            quadrants[k] = whole & 3;
            reducedPhases[k] = (x[k] - quadrant * halfPiHigh) - quadrant * halfPiLow;
        }
        for (size_t start = 0; start < count;)
        {
            auto end = start + 1;
            while (end < count && quadrants[end] == quadrants[start])
                ++end;
            chunksines_detail::sinesOfOneQuadrant (reducedPhases + start, y + start, end - start, quadrants[start]);
            start = end;
        }
    }
}
} // namespace tamborel
