// The whole processor per channel sample at 48 kHz stereo in 512-frame blocks:
// each of the 24 modules switched on alone (its mix at 60 %), then all 24 at once.

#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;
constexpr int benchChannels = 2;

class PlayingHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeInSamples (position);
        info.setIsPlaying (true);
        return info;
    }
    juce::int64 position = 0;
};

void setPlain (TamborelAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** range(0): the module index to switch on alone, 24 for every module, -1 for none
    (the processor's own cost: slicing, edge fades, mix and meters). */
void WholeChain (benchmark::State& state)
{
    auto processor = std::make_unique<TamborelAudioProcessor>();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    processor->setBusesLayout (layout);
    processor->setPlayConfigDetails (benchChannels, benchChannels, benchRate, benchBlock);
    PlayingHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (benchRate, benchBlock);

    const auto chosen = (int) state.range (0);
    for (int index = 0; index < tamborel::numModules; ++index)
        if (chosen == tamborel::numModules || index == chosen)
            setPlain (*processor, tamborel::moduleWords()[index] + "Mix", 60.0f);
    state.SetLabel (chosen < 0 ? "none" : chosen == tamborel::numModules ? "all_24" : tamborel::moduleWords()[chosen].toStdString());

    juce::AudioBuffer<float> source (benchChannels, benchBlock), block (benchChannels, benchBlock);
    juce::Random random (42);
    for (int c = 0; c < benchChannels; ++c)
        for (int i = 0; i < benchBlock; ++i)
            source.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        block.makeCopyOf (source, true);
        processor->processBlock (block, midi);
        head.position += benchBlock;
        benchmark::ClobberMemory();
    }
    const auto samples = (double) state.iterations() * benchBlock * benchChannels;
    state.counters["ns_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (WholeChain)->ArgName ("module")->Arg (-1)->DenseRange (0, tamborel::numModules);
