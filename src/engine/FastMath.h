#pragma once

// Cheap stand-ins for the library's sine and tanh on the audio path. The sine
// is computed in double to within a few units of double precision, so its
// result rounded to float is the library's float but for one-unit differences
// once in billions of calls; the tanh is within 2.5e-7 of the library's
// everywhere, far below what a 24-bit output resolves.

#include <cmath>
#include <limits>

namespace tamborel
{
namespace fastmath_detail
{
    // pi/2 split so that k * halfPiHigh is exact for the k an oscillator's phase needs.
    constexpr double halfPiHigh = 1.5707963267341256;
    constexpr double halfPiLow = 6.077100506506192e-11;
    constexpr double twoOverPi = 0.63661977236758134;

    /** sin and cos of r in -pi/4 .. pi/4 by their Taylor series (terms below
        1e-17 left out), summed in pairs so that the terms do not wait on each
        other one by one. */
    inline double sinNearZero (double r) noexcept
    {
        const auto r2 = r * r;
        const auto r4 = r2 * r2;
        const auto r8 = r4 * r4;
        const auto low = (-1.0 / 6.0 + r2 * (1.0 / 120.0)) + r4 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0));
        const auto high = (-1.0 / 39916800.0 + r2 * (1.0 / 6227020800.0)) + r4 * (-1.0 / 1307674368000.0);
        return r + (r * r2) * (low + r8 * high);
    }

    inline double cosNearZero (double r) noexcept
    {
        const auto r2 = r * r;
        const auto r4 = r2 * r2;
        const auto r8 = r4 * r4;
        const auto low = (-0.5 + r2 * (1.0 / 24.0)) + r4 * (-1.0 / 720.0 + r2 * (1.0 / 40320.0));
        const auto high = (-1.0 / 3628800.0 + r2 * (1.0 / 479001600.0)) + r4 * (-1.0 / 87178291200.0 + r2 * (1.0 / 20922789888000.0));
        return 1.0 + r2 * (low + r8 * high);
    }
} // namespace fastmath_detail

/** sin (x) for the phases oscillators keep (|x| below about 1e6); to within a
    few units of double precision. Non-finite x gives NaN, as the library does. */
inline double oscillatorSine (double x) noexcept
{
    using namespace fastmath_detail;
    if (! (std::abs (x) < 1.0e6))
        return std::sin (x);

    // Rounded by a truncating conversion: without SSE4.1 a rounding function
    // is a library call, and a tie resolved either way leaves r within pi/4.
    const auto whole = (long long) (x * twoOverPi + (x >= 0.0 ? 0.5 : -0.5));
    const auto quadrant = (double) whole;
    const auto r = (x - quadrant * halfPiHigh) - quadrant * halfPiLow;
    switch (whole & 3)
    {
        case 0: return sinNearZero (r);
        case 1: return cosNearZero (r);
        case 2: return -sinNearZero (r);
        default: return -cosNearZero (r);
    }
}

/** sin (x) for a float phase, rounded from the double-precision value. */
inline float oscillatorSine (float x) noexcept
{
    return (float) oscillatorSine ((double) x);
}

/** tanh (x) from one exponential, within 2.5e-7 of the library's; +-1 beyond
    +-9 (as in float), NaN for NaN. */
inline float fastTanh (float x) noexcept
{
    const auto magnitude = std::abs (x);
    if (! (magnitude < 9.0f))
        return std::isnan (x) ? x : std::copysign (1.0f, x);
    // Near zero the cubic term is the whole correction; the exponential form
    // would lose it to cancellation.
    if (magnitude < 0.004f)
        return x - x * x * x * (1.0f / 3.0f);
    const auto growth = std::exp (2.0f * magnitude);
    return std::copysign (1.0f - 2.0f / (growth + 1.0f), x);
}

/** fastTanh of each value in place, the same floats bit for bit. The
    exponentials come first, each call free of the others, so they overlap;
    the rest then runs without branches, several values per instruction
    (every case is worked out and the right one picked). */
inline void fastTanhEach (float* values, size_t length) noexcept
{
    constexpr size_t blockLength = 64;
    float growths[blockLength];
    for (size_t start = 0; start < length; start += blockLength)
    {
        auto* x = values + start;
        const auto count = length - start < blockLength ? length - start : blockLength;
        for (size_t i = 0; i < count; ++i)
            growths[i] = std::exp (2.0f * std::abs (x[i]));
        for (size_t i = 0; i < count; ++i)
        {
            const auto magnitude = std::abs (x[i]);
            const auto nearZero = x[i] - x[i] * x[i] * x[i] * (1.0f / 3.0f);
            const auto fromGrowth = std::copysign (1.0f - 2.0f / (growths[i] + 1.0f), x[i]);
            const auto saturated = std::isnan (x[i]) ? x[i] : std::copysign (1.0f, x[i]);
            x[i] = ! (magnitude < 9.0f) ? saturated : (magnitude < 0.004f ? nearZero : fromGrowth);
        }
    }
}
} // namespace tamborel
