#pragma once

// What every Tamborel benchmark shares: 48 kHz stereo in 512-frame blocks, a
// block of seeded noise, the per-sample counter, a playing transport and the
// runner that drives one chain module the way the engine does.

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace tamborel::bench
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

/** A stereo block of uniform noise between -level and +level, the same every run. */
inline juce::AudioBuffer<float> noiseBlock (float level = 1.0f, juce::int64 seed = 42)
{
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::Random random (seed);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < blockSize; ++i)
            block.setSample (c, i, level * (random.nextFloat() * 2.0f - 1.0f));
    return block;
}

/** ns_per_sample counts every channel's sample: 1024 per block. */
inline void reportPerSample (benchmark::State& state)
{
    const auto samples = (double) state.iterations() * blockSize * numChannels;
    state.counters["ns_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Sets a parameter by its plain value, as a host would. */
inline void setPlain (TamborelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** A host transport playing at 120 bpm; the benchmark moves it on block by block. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeInSamples (timeInSamples);
        info.setIsPlaying (true);
        return info;
    }

    juce::int64 timeInSamples = 0;
};

/** Positions as the engine hands them out: a 100 ms slice replayed across a 250 ms period. */
constexpr int sliceLength = (int) (0.1 * sampleRate);
constexpr int refreshLength = (int) (0.25 * sampleRate);

/** A chunk of the chain over a block, with each sample's positions and progress
    as the engine precomputes them. */
struct BenchChunk
{
    static constexpr int length = 256;
    std::array<ChainPosition, length> positions {};
    std::array<float, length> sliceProgress {}, refreshProgress {}, noProgress {};

    ChainChunk over (float* const* samples, int start) const noexcept
    {
        return { samples, start, length, numChannels, positions.data(), sliceProgress.data(), refreshProgress.data(), noProgress.data() };
    }

    int fill (int refreshCounter) noexcept
    {
        for (int k = 0; k < length; ++k)
        {
            const auto slicePosition = refreshCounter % sliceLength;
            positions[(size_t) k] = { slicePosition, sliceLength, refreshCounter, refreshLength };
            sliceProgress[(size_t) k] = moduleProgress (0, slicePosition, sliceLength, refreshCounter, refreshLength);
            refreshProgress[(size_t) k] = moduleProgress (1, slicePosition, sliceLength, refreshCounter, refreshLength);
            refreshCounter = (refreshCounter + 1) % refreshLength;
        }
        return refreshCounter;
    }
};

/** Runs one chain module, set up by `configure` (mix at 100 % unless it says
    otherwise), over the same noise block after block with the positions moving
    as in use: through its chunk loop when it has one, as the chain does,
    otherwise one sample at a time. */
template <typename Module, typename Configure>
void runModuleBench (benchmark::State& state, Configure configure, float noiseLevel = 1.0f)
{
    auto module = std::make_unique<Module>();
    module->setMix (100.0f);
    module->setMixRange (100.0f);
    configure (*module);
    module->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    module->reset();

    const auto source = noiseBlock (noiseLevel);
    juce::AudioBuffer<float> sink (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;
    int refreshCounter = 0;
    auto chunk = std::make_unique<BenchChunk>();
    for (auto _ : state)
    {
        if constexpr (requires (ChainChunk c) { module->processChunk (c); })
        {
            for (int c = 0; c < numChannels; ++c)
                sink.copyFrom (c, 0, source, c, 0, blockSize);
            for (int start = 0; start < blockSize; start += BenchChunk::length)
            {
                refreshCounter = chunk->fill (refreshCounter);
                module->processChunk (chunk->over (sink.getArrayOfWritePointers(), start));
            }
        }
        else
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto slicePosition = refreshCounter % sliceLength;
                for (int c = 0; c < numChannels; ++c)
                    sink.getWritePointer (c)[i] = module->process (source.getSample (c, i), c, slicePosition, sliceLength, refreshCounter, refreshLength);
                refreshCounter = (refreshCounter + 1) % refreshLength;
            }
        }
        benchmark::DoNotOptimize (sink.getWritePointer (0));
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}
} // namespace tamborel::bench
