#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <optional>

namespace tamborel
{
/** What one block takes from the host's transport. */
struct BlockPosition
{
    float tempo = 120.0f;
    double samplePosition = 0.0;
    bool isPlaying = true;
    /** The host position to publish for the freeze button; NaN when none is known. */
    double publishedSample = std::numeric_limits<double>::quiet_NaN();
};

/** Turns the host's play head into a position for every block.

    Hosts differ: some give a position every block, LV2 hosts only in blocks
    where something changed, the Standalone wrapper reports "stopped" forever
    and offline hosts give none at all. A block without a position continues
    the last one (same tempo and playing flag, time advanced by the samples
    since while the host last said it plays); before any position was seen the
    block plays at 120 bpm from 0.
    Audio thread only. */
class HostPosition
{
public:
    void setAlwaysPlaying (bool shouldAlwaysPlay) noexcept { alwaysPlaying = shouldAlwaysPlay; }
    void reset() noexcept;

    BlockPosition next (const juce::Optional<juce::AudioPlayHead::PositionInfo>& hostPosition, int numSamples) noexcept;
    BlockPosition next (juce::AudioPlayHead* playHead, int numSamples) noexcept;

private:
    std::optional<BlockPosition> last;
    int64_t samplesSinceLast = 0;
    bool alwaysPlaying = false;
};
} // namespace tamborel
