#pragma once

// Running a chain module's own chunk loop beside its sample-by-sample path on
// input the whole chain's tests never feed it: non-finite and huge samples,
// and a mix that drops to zero in the middle of a chunk.

#include "engine/ModuleKit.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace tamborel::test
{
using ChannelSamples = std::vector<std::vector<float>>;

/** Noise with a NaN, infinities and a huge burst in it, different per channel. */
inline ChannelSamples noiseWithBadSamples (int channels, int length)
{
    ChannelSamples samples ((size_t) channels, std::vector<float> ((size_t) length));
    juce::Random random (3);
    for (auto& channel : samples)
        for (auto& x : channel)
            x = 0.9f * (random.nextFloat() * 2.0f - 1.0f);
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                        1.0e30f };
    for (int c = 0; c < channels; ++c)
        for (int b = 0; b < 4; ++b)
            samples[(size_t) c][(size_t) ((b * 997 + c * 331 + 200) % length)] = bad[b];
    return samples;
}

/** Runs the input, in place, through a prepared module's own chunk loop in
    chunks of chunkLength samples, as the chain hands them out; the slice runs
    over sliceLength samples, so swept settings move. channelLimit: the
    channels the module runs on. */
template <typename Module>
void renderThroughChunks (Module& module, ChannelSamples& samples, int chunkLength, int sliceLength = 2400, int channelLimit = 2)
{
    const auto channels = (int) samples.size();
    const auto length = (int) samples[0].size();
    const auto refreshLength = 2 * sliceLength;
    std::vector<float*> pointers;
    for (auto& channel : samples)
        pointers.push_back (channel.data());
    std::vector<ChainPosition> positions ((size_t) length);
    std::vector<float> sliceProgress ((size_t) length), refreshProgress ((size_t) length), noProgress ((size_t) length);
    for (int n = 0; n < length; ++n)
    {
        const auto at = positions[(size_t) n] = { n % sliceLength, sliceLength, n % refreshLength, refreshLength };
        sliceProgress[(size_t) n] = moduleProgress (0, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
        refreshProgress[(size_t) n] = moduleProgress (1, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
    }
    for (int start = 0; start < length; start += chunkLength)
    {
        const auto offset = (size_t) start;
        module.processChunk ({ pointers.data(), start, std::min (chunkLength, length - start), std::min (channels, channelLimit),
                               positions.data() + offset, sliceProgress.data() + offset, refreshProgress.data() + offset,
                               noProgress.data() + offset });
    }
}

inline std::vector<std::uint32_t> bitsOf (const ChannelSamples& samples)
{
    std::vector<std::uint32_t> bits;
    for (const auto& channel : samples)
        for (const auto x : channel)
            bits.push_back (std::bit_cast<std::uint32_t> (x));
    return bits;
}

/** Renders the input through two modules set up alike by `configure`: in
    chunks (of 256 and of 37 samples) through processChunk, as the chain hands
    them out, and one sample at a time through process. The slice runs over
    sliceLength samples, so swept settings move. True when every float agrees
    bit for bit. channelLimit: the channels the module runs on. */
template <typename Module, typename Configure>
bool chunkLoopMatchesSampleBySample (Configure configure, const ChannelSamples& input, int sliceLength = 2400, int channelLimit = 2)
{
    const auto channels = (int) input.size();
    const auto length = (int) input[0].size();
    const auto refreshLength = 2 * sliceLength;
    const auto positionAt = [&] (int n) { return ChainPosition { n % sliceLength, sliceLength, n % refreshLength, refreshLength }; };

    Module bySample;
    configure (bySample);
    bySample.prepare ({ 48000.0, 512, (juce::uint32) channels });
    bySample.reset();
    auto expected = input;
    for (int n = 0; n < length; ++n)
    {
        const auto at = positionAt (n);
        for (int c = 0; c < std::min (channels, channelLimit); ++c)
        {
            auto& x = expected[(size_t) c][(size_t) n];
            x = bySample.process (x, c, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
        }
    }

    for (const auto chunkLength : { 256, 37 })
    {
        Module byChunk;
        configure (byChunk);
        byChunk.prepare ({ 48000.0, 512, (juce::uint32) channels });
        byChunk.reset();
        auto rendered = input;
        renderThroughChunks (byChunk, rendered, chunkLength, sliceLength, channelLimit);
        if (bitsOf (rendered) != bitsOf (expected))
            return false;
    }
    return true;
}
} // namespace tamborel::test
