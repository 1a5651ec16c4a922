#pragma once

// Cheap stand-ins for the library's sine, exponential and tanh on the audio
// path. The sines are computed in double to within a few units of double
// precision, so their results rounded to float are the library's floats but
// for one-unit differences once in billions of calls; the tanh forms are within
// 2.5e-7 of the library's everywhere, far below what a 24-bit output resolves.

#include <bit>
#include <cmath>
#include <cstdint>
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
        other one by one. R: double, or a vector of doubles (the same
        arithmetic lane by lane). */
    template <typename R>
    inline R sinSeries (R r) noexcept
    {
        const auto r2 = r * r;
        const auto r4 = r2 * r2;
        const auto r8 = r4 * r4;
        const auto low = (-1.0 / 6.0 + r2 * (1.0 / 120.0)) + r4 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0));
        const auto high = (-1.0 / 39916800.0 + r2 * (1.0 / 6227020800.0)) + r4 * (-1.0 / 1307674368000.0);
        return r + (r * r2) * (low + r8 * high);
    }

    template <typename R>
    inline R cosSeries (R r) noexcept
    {
        const auto r2 = r * r;
        const auto r4 = r2 * r2;
        const auto r8 = r4 * r4;
        const auto low = (-0.5 + r2 * (1.0 / 24.0)) + r4 * (-1.0 / 720.0 + r2 * (1.0 / 40320.0));
        const auto high = (-1.0 / 3628800.0 + r2 * (1.0 / 479001600.0)) + r4 * (-1.0 / 87178291200.0 + r2 * (1.0 / 20922789888000.0));
        return 1.0 + r2 * (low + r8 * high);
    }

    inline double sinNearZero (double r) noexcept { return sinSeries (r); }
    inline double cosNearZero (double r) noexcept { return cosSeries (r); }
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

/** sin (x) for x in 0 .. pi/2, the range a gain kept as a quarter turn lives
    in: its Taylor series to x^17 in double, within 5e-14 there, so the float
    result is the library's but for rare one-unit differences. One polynomial,
    without the quadrant split (and its unpredictable branch) a sine over the
    whole circle needs. */
inline bool withinQuarterTurn (float x) noexcept { return x >= 0.0f && x <= 1.57079637f; }

inline float quarterTurnSine (float x) noexcept
{
    const auto r = (double) x;
    const auto r2 = r * r;
    const auto r4 = r2 * r2;
    const auto r8 = r4 * r4;
    const auto low = (-1.0 / 6.0 + r2 * (1.0 / 120.0)) + r4 * (-1.0 / 5040.0 + r2 * (1.0 / 362880.0));
    const auto high = (-1.0 / 39916800.0 + r2 * (1.0 / 6227020800.0)) + r4 * (-1.0 / 1307674368000.0 + r2 * (1.0 / 355687428096000.0));
    return (float) (r + (r * r2) * (low + r8 * high));
}

/** a where the condition holds, else b: a choice made on the bits, so that
    both sides are plain values and a loop of such choices vectorises (a
    choice between float expressions stays a branch while float operations
    may trap). */
inline float chooseBits (bool condition, float a, float b) noexcept
{
    const auto mask = 0u - (std::uint32_t) condition;
    return std::bit_cast<float> ((std::bit_cast<std::uint32_t> (a) & mask) | (std::bit_cast<std::uint32_t> (b) & ~mask));
}

/** e^y for y in 0 .. 18: whole powers of two times the Taylor series of the
    rest (below ln 2 / 2, where eight terms leave under 1e-8). */
inline float growthOf (float y) noexcept
{
    const auto k = (int) (y * 1.44269504f + 0.5f);
    const auto whole = (float) k;
    // ln 2 split so that whole * its first part is exact.
    const auto r = (y - whole * 0.693145752f) - whole * 1.42860677e-6f;
    const auto series = 1.0f + r * (1.0f + r * (0.5f + r * (1.0f / 6.0f + r * (1.0f / 24.0f + r * (1.0f / 120.0f + r * (1.0f / 720.0f + r * (1.0f / 5040.0f)))))));
    return series * std::bit_cast<float> ((k + 127) << 23);
}

/** fastTanh's three ranges (cubic near zero, the exponential form, +-1 beyond
    9 and NaN kept), every one computed and the right one chosen on the bits:
    no library call and no branch, so that a chunk's worth vectorises. Within
    1.2e-7 of fastTanh and of the library's tanh. */
inline float tanhWithoutBranches (float x) noexcept
{
    constexpr std::uint32_t nearZeroBits = 0x3b83126fu; // 0.004f
    constexpr std::uint32_t nineBits = 0x41100000u;     // 9.0f
    constexpr std::uint32_t infinityBits = 0x7f800000u;
    const auto bits = std::bit_cast<std::uint32_t> (x);
    const auto magnitudeBits = bits & 0x7fffffffu;
    const auto sign = bits & 0x80000000u;
    const auto belowNine = magnitudeBits < nineBits;
    const auto magnitude = chooseBits (belowNine, std::bit_cast<float> (magnitudeBits), 9.0f);

    const auto cubic = x - x * x * x * (1.0f / 3.0f);
    const auto fromGrowth = 1.0f - 2.0f / (growthOf (2.0f * magnitude) + 1.0f);
    const auto signedFromGrowth = std::bit_cast<float> (std::bit_cast<std::uint32_t> (fromGrowth) | sign);
    const auto signedOne = std::bit_cast<float> (0x3f800000u | sign);
    const auto beyondNine = chooseBits (magnitudeBits > infinityBits, x, signedOne);
    return chooseBits (belowNine, chooseBits (magnitudeBits < nearZeroBits, cubic, signedFromGrowth), beyondNine);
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
