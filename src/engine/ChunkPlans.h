#pragma once

// Helpers for chunk loops that work out what a chunk's frames share before
// any sample runs.

#include "ChunkSines.h"

#include <algorithm>
#include <array>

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

/** The chunk through the module's process(), sample by sample and channel by
    channel within each sample: for the rare chunks a module's plan does not
    cover (more channels than it plans for, no sample rate yet). */
template <typename Module>
void processSampleBySample (Module& module, const ChainChunk& chunk) noexcept
{
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto& at = chunk.positions[k];
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = module.process (x, c, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
        }
    }
}

/** Runs `process` over each piece of a chunk longer than a plan holds, and
    says whether it did; a chunk that fits is left to the caller whole. */
template <typename Process>
bool runInPiecesAPlanHolds (const ChainChunk& chunk, Process process) noexcept
{
    if (chunk.length <= ChainChunk::maxLength)
        return false;
    for (int offset = 0; offset < chunk.length; offset += ChainChunk::maxLength)
        process (pieceOf (chunk, offset, std::min (ChainChunk::maxLength, chunk.length - offset)));
    return true;
}

/** One value for each frame of a chunk: the row a module's plan fills before its samples run. */
template <typename T>
using PerFrame = std::array<T, ChainChunk::maxLength>;

/** What an LFO-driven module's plan holds for every frame of a chunk. */
struct LfoFramePlan
{
    PerFrame<float> gainIn, gainOut, wetFraction;
    PerFrame<double> lfoSteps, lfoPhases;
    PerFrame<float> lfos;
    PerFrame<bool> wet; // false: the frame takes the dry path and the LFOs stand still
};

/** One LFO's values for a chunk's frames: the phases one after the other
    (each adds to the last), then the sines side by side. A dry frame's slot
    gets phase 0 and a value nobody reads. */
inline void planLfoValues (int length, double& lfoPhase, LfoFramePlan& plan) noexcept
{
    auto* phases = plan.lfoPhases.data();
    auto phase = lfoPhase; // kept out of memory the plan's stores might share
    for (int k = 0; k < length; ++k)
    {
        phases[k] = 0.0;
        if (plan.wet[(size_t) k])
        {
            phases[k] = phase;
            advanceOscillatorPhase (phase, plan.lfoSteps[(size_t) k]);
        }
    }
    lfoPhase = phase;
    oscillatorSines (phases, plan.lfos.data(), length);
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
