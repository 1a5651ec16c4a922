// The engine alone, without the processor's gains: no module active, and a
// slice-heavy setting (the shortest slices, refreshed every quarter note).

#include "support/BenchSupport.h"

namespace
{
using namespace tamborel::bench;

void runEngine (benchmark::State& state, const std::function<void (TamborelAudioProcessor&)>& configure)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TamborelAudioProcessor processor;
    configure (processor);
    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    auto block = noiseBlock (0.5f, 7);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        processor.stutterModule.process (block, 120.0f, true);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    reportPerSample (state);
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
