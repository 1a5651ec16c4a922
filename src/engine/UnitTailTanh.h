#pragma once

// The library's float tanh is exactly +-1 from a magnitude of about 9.01 on.
// A shaper driven hard spends much of its time out there; answering those
// samples without the call gives the very same floats, so this is usable in
// front of the bitcrusher, where any difference would be quantised to a step.

#include <cmath>

namespace tamborel
{
/** The smallest magnitude whose float tanh the library gives as exactly 1
    (checked over every float: below it tanh is below 1, from it on exactly 1,
    and tanh is odd). A test holds the library to it. */
constexpr float tanhUnitFrom = 0x1.205968p+3f; // 9.01091385

/** std::tanh (x) bit for bit, without the call where the result is +-1. */
inline float unitTailTanh (float x) noexcept
{
    return std::abs (x) >= tanhUnitFrom ? std::copysign (1.0f, x) : std::tanh (x);
}
} // namespace tamborel
