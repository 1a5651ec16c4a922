#pragma once

// Helpers for chunk loops that work out what a chunk's frames share before
// any sample runs.

#include "ModuleKit.h"

#include <algorithm>

namespace tamborel
{
/** Part of a chunk, from `offset` on for `length` samples. */
inline ChainChunk pieceOf (const ChainChunk& chunk, int offset, int length) noexcept
{
    auto piece = chunk;
    piece.start += offset;
    piece.length = length;
    piece.positions += offset;
    piece.sliceProgress += offset;
    piece.refreshProgress += offset;
    piece.noProgress += offset;
    return piece;
}

/** slots[k] = valueAt (progress[k]) for the chunk's frames; worked out once
    when the setting behind it does not move (its value then ignores the progress). */
template <typename Slots, typename ValueAt>
void fillFrames (Slots& slots, int length, const float* progress, bool moves, ValueAt valueAt) noexcept
{
    if (! moves)
    {
        std::fill_n (slots.begin(), length, valueAt (0.0f));
        return;
    }
    for (int k = 0; k < length; ++k)
        slots[(size_t) k] = valueAt (progress[k]);
}
} // namespace tamborel
