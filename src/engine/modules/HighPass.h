#pragma once

#include "LowPass.h"

namespace tamborel
{
/** Resonant high-pass filter of selectable slope; the same sections as the low-pass. */
class HighPassModule : public SlopedFilterModule
{
public:
    HighPassModule() noexcept : SlopedFilterModule (FilterKind::highPass, 80.0f) {}
};
} // namespace tamborel
