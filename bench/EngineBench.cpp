// The engine alone, without the processor's gains: no module active, and a
// slice-heavy setting (the shortest slices, refreshed every quarter note).

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 512;

void setPlain (TamborelAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void runEngine (benchmark::State& state, const std::function<void (TamborelAudioProcessor&)>& configure)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TamborelAudioProcessor processor;
    configure (processor);
    processor.setPlayConfigDetails (2, 2, benchSampleRate, benchBlockSize);
    processor.prepareToPlay (benchSampleRate, benchBlockSize);

    juce::AudioBuffer<float> block (2, benchBlockSize);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < benchBlockSize; ++i)
            block.setSample (c, i, random.nextFloat() - 0.5f);

    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        processor.stutterModule.process (block, 120.0f, true);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    // Per channel sample, as the other benchmarks count (1024 per block).
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * benchBlockSize * 2,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void EngineNoModuleActive (benchmark::State& state)
{
    runEngine (state, [] (TamborelAudioProcessor&) {});
}
BENCHMARK (EngineNoModuleActive);

static void EngineShortestSlices (benchmark::State& state)
{
    runEngine (state, [] (TamborelAudioProcessor& processor) {
        setPlain (processor, stutterTimeBpmID, 0.0f);  // "1/128 T": every slice is mostly fade
        setPlain (processor, refreshTimeBpmID, 10.0f); // "1/16"
    });
}
BENCHMARK (EngineShortestSlices);
