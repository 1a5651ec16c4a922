#pragma once

// What every Tamborel benchmark shares: 48 kHz stereo in 512-frame blocks, a
// block of seeded noise, the per-sample counter, a playing transport and the
// runner that drives one chain module the way the engine does.

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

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

/** Runs one chain module, set up by `configure` (mix at 100 % unless it says
    otherwise), over the same noise block after block, one sample at a time
    with the positions moving as in use. */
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
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto slicePosition = refreshCounter % sliceLength;
            for (int c = 0; c < numChannels; ++c)
                sink.getWritePointer (c)[i] = module->process (source.getSample (c, i), c, slicePosition, sliceLength, refreshCounter, refreshLength);
            refreshCounter = (refreshCounter + 1) % refreshLength;
        }
        benchmark::DoNotOptimize (sink.getWritePointer (0));
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}
} // namespace tamborel::bench
