// Applying a factory preset on the message thread: parse its document,
// replace the parameter tree's state and let every changed parameter reach a
// prepared engine (48 kHz stereo, 512-sample blocks). Alternates two presets
// on different pages so every apply changes many parameters. Time per apply.

#include "editor/PresetManager.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ApplyFactoryPreset (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TamborelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);
    processor.prepareToPlay (48000.0, 512);
    PresetManager manager (processor);
    manager.initializeFactoryPresets();

    int index = 0;
    for (auto _ : state)
    {
        manager.loadFactoryPreset (index);
        index = index == 0 ? 104 : 0;
    }
}
} // namespace

BENCHMARK (BM_ApplyFactoryPreset)->Unit (benchmark::kMicrosecond);
