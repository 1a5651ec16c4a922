/*
 * Keeps the host's last reported transport in `last` and counts the samples since that block
 * began, so blocks without a report can continue from it. The play-head overload only fetches the
 * report and hands it on, treating a null play head like an empty report.
 */
#include "HostPosition.h"

namespace tamborel
{
void HostPosition::reset() noexcept
{
    last.reset();
    samplesSinceLast = 0;
}

BlockPosition HostPosition::next (juce::AudioPlayHead* playHead, int numSamples) noexcept
{
    if (playHead == nullptr)
        return next (juce::nullopt, numSamples);
    return next (playHead->getPosition(), numSamples);
}

BlockPosition HostPosition::next (const juce::Optional<juce::AudioPlayHead::PositionInfo>& hostPosition, int numSamples) noexcept
{
    BlockPosition result;
    const int64_t blockLength = numSamples > 0 ? numSamples : 0;

    if (hostPosition.hasValue())
    {
        const auto bpm = hostPosition->getBpm();
        const auto time = hostPosition->getTimeInSamples();
        result.tempo = bpm.hasValue() ? (float) *bpm : 120.0f;
        result.samplePosition = time.hasValue() ? (double) *time : 0.0;
        result.isPlaying = hostPosition->getIsPlaying();
        result.publishedSample = time.hasValue() ? (double) *time : std::numeric_limits<double>::quiet_NaN();
        last = result;
        samplesSinceLast = blockLength;
    }
    else if (last.has_value())
    {
        // Only a playing transport moves on between the positions a host sends;
        // one that last said it stands is still where it stood.
        const auto elapsed = last->isPlaying ? (double) samplesSinceLast : 0.0;
        result = *last;
        // With 512-sample blocks, a playing report at 1000 gives 1512 for the next block without
        // one, then 2024.
        result.samplePosition = last->samplePosition + elapsed;
        result.publishedSample = last->publishedSample + elapsed; // NaN stays NaN
        samplesSinceLast += blockLength;
    }

    // Changes `result` after `last` is stored, so the forced flag never advances a position the
    // host reported as stopped.
    if (alwaysPlaying)
        result.isPlaying = true;

    return result;
}
} // namespace tamborel
