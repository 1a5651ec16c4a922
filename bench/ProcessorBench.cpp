// The whole processor's audio path, as a host drives it: processBlock at
// 48 kHz, stereo, 512-sample blocks, transport playing at 120 bpm.
// ns_per_sample counts every channel's sample (1024 per block).

#include "support/BenchSupport.h"

using namespace tamborel::bench;

namespace
{
/** Runs processBlock over a block of noise, block after block; `configure`
    sets parameters (plain values) before playback starts. */
void runProcessor (benchmark::State& state, const std::function<void (TamborelAudioProcessor&)>& configure)
{
    juce::ScopedJuceInitialiser_GUI juce;
    TamborelAudioProcessor processor;
    configure (processor);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    PlayingTransport transport;
    processor.setPlayHead (&transport);

    const auto source = noiseBlock (0.5f);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        // Fresh input each block, so the engine never settles on silence.
        for (int c = 0; c < numChannels; ++c)
            block.copyFrom (c, 0, source, c, 0, blockSize);
        processor.processBlock (block, midi);
        transport.timeInSamples += blockSize;
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    processor.setPlayHead (nullptr);
    reportPerSample (state);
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
