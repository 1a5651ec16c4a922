// The whole processor's audio path, as a host drives it: processBlock at
// 48 kHz, stereo, 512-sample blocks, transport playing at 120 bpm.
// ns_per_sample counts every channel's sample (1024 per block).

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double benchSampleRate = 48000.0;
constexpr int benchBlockSize = 512;
constexpr int benchChannels = 2;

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

/** Runs processBlock over a block of noise, block after block; `configure`
    sets parameters (plain values) before playback starts. */
void runProcessor (benchmark::State& state, const std::function<void (TamborelAudioProcessor&)>& configure)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TamborelAudioProcessor processor;
    configure (processor);
    processor.setRateAndBufferSizeDetails (benchSampleRate, benchBlockSize);
    processor.prepareToPlay (benchSampleRate, benchBlockSize);
    PlayingTransport transport;
    processor.setPlayHead (&transport);

    juce::AudioBuffer<float> source (benchChannels, benchBlockSize);
    juce::Random random (42);
    for (int c = 0; c < benchChannels; ++c)
        for (int i = 0; i < benchBlockSize; ++i)
            source.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

    juce::AudioBuffer<float> block (benchChannels, benchBlockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // Fresh input each block, so the engine never settles on silence.
        for (int c = 0; c < benchChannels; ++c)
            block.copyFrom (c, 0, source, c, 0, benchBlockSize);
        processor.processBlock (block, midi);
        transport.timeInSamples += benchBlockSize;
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    processor.setPlayHead (nullptr);
    // Per channel sample, as the module benchmarks count (1024 per block).
    const auto samples = (double) state.iterations() * benchBlockSize * benchChannels;
    state.counters["ns_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void setPlain (TamborelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}
} // namespace

/** Factory defaults: slice repeat running, every effect module at rest. */
static void ProcessBlockDefaults (benchmark::State& state)
{
    runProcessor (state, [] (TamborelAudioProcessor&) {});
}
BENCHMARK (ProcessBlockDefaults)->Unit (benchmark::kMicrosecond);

/** Every module's mix at 100 %: the whole chain switched on. */
static void ProcessBlockAllModules (benchmark::State& state)
{
    runProcessor (state, [] (TamborelAudioProcessor& processor) {
        for (auto* parameter : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (withId->getParameterID().endsWith ("Mix") && withId->getParameterID() != "mix")
                    setPlain (processor, withId->getParameterID(), 100.0f);
    });
}
BENCHMARK (ProcessBlockAllModules)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
