// The whole processor per channel sample at 48 kHz stereo in 512-frame blocks:
// each of the 24 modules switched on alone (its mix at 60 %, sweeping or steady), then all 24 at once,
// on noise and on the silence after it.

#include "support/BenchSupport.h"

namespace
{
using namespace tamborel::bench;

std::unique_ptr<TamborelAudioProcessor> preparedProcessor (PlayingTransport& transport)
{
    auto processor = std::make_unique<TamborelAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor->setBusesLayout (layout);
    processor->setPlayConfigDetails (numChannels, numChannels, sampleRate, blockSize);
    processor->setPlayHead (&transport);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

/** All 24 modules on, fed silence after two seconds of noise: the tails decaying
    towards zero must cost what the noise did (no denormal arithmetic). */
void WholeChainSilenceAfterNoise (benchmark::State& state)
{
    PlayingTransport transport;
    auto processor = preparedProcessor (transport);
    for (int index = 0; index < tamborel::numModules; ++index)
        setPlain (*processor, tamborel::moduleWords()[index] + "Mix", 60.0f);

    const auto noise = noiseBlock();
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (int b = 0; b < (int) (2.0 * sampleRate) / blockSize; ++b)
    {
        block.makeCopyOf (noise, true);
        processor->processBlock (block, midi);
        transport.timeInSamples += blockSize;
    }
    for (auto _ : state)
    {
        block.clear();
        processor->processBlock (block, midi);
        transport.timeInSamples += blockSize;
        benchmark::ClobberMemory();
    }
    processor->setPlayHead (nullptr);
    reportPerSample (state);
}

/** range(0): the module index to switch on alone, 24 for every module, -1 for none
    (the processor's own cost: slicing, edge fades, mix and meters). The mix's range
    companion stays at its default, so the mix sweeps from 60 % across the slice,
    unless steadyMix sets the companion to 60 % as well. */
void runWholeChain (benchmark::State& state, bool steadyMix)
{
    PlayingTransport transport;
    auto processor = preparedProcessor (transport);

    const auto chosen = (int) state.range (0);
    for (int index = 0; index < tamborel::numModules; ++index)
        if (chosen == tamborel::numModules || index == chosen)
        {
            setPlain (*processor, tamborel::moduleWords()[index] + "Mix", 60.0f);
            if (steadyMix)
                setPlain (*processor, tamborel::moduleWords()[index] + "MixRange", 60.0f);
        }
    state.SetLabel (chosen < 0 ? "none" : chosen == tamborel::numModules ? "all_24" : tamborel::moduleWords()[chosen].toStdString());

    const auto source = noiseBlock();
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        block.makeCopyOf (source, true);
        processor->processBlock (block, midi);
        transport.timeInSamples += blockSize;
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

void WholeChain (benchmark::State& state) { runWholeChain (state, false); }
void WholeChainSteadyMix (benchmark::State& state) { runWholeChain (state, true); }
} // namespace

BENCHMARK (WholeChainSilenceAfterNoise);
BENCHMARK (WholeChain)->ArgName ("module")->Arg (-1)->DenseRange (0, tamborel::numModules);
BENCHMARK (WholeChainSteadyMix)->ArgName ("module")->Arg (-1)->DenseRange (0, tamborel::numModules);
