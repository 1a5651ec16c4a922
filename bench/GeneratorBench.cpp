// Turning a description into settings: matching alone, and matching plus the
// draws and the application to a real processor's parameter tree, for
// descriptions of growing length (the argument is the number of copies of a
// 33-character phrase).

#include "generator/DescriptionGenerator.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
juce::String descriptionOfCopies (int copies)
{
    juce::String description;
    for (int i = 0; i < copies; ++i)
        description << "dark lo-fi half-time tape wobble ";
    return description;
}

void setCounters (benchmark::State& state, const juce::String& description)
{
    state.counters["chars"] = (double) description.length();
    state.counters["per_char"] = benchmark::Counter ((double) state.iterations() * description.length(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MatchDescription (benchmark::State& state)
{
    const KeywordTable table;
    const auto description = descriptionOfCopies ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (table.findMatchingPresets (normaliseDescription (description)));
    setCounters (state, description);
}

void BM_GenerateAndApply (benchmark::State& state)
{
    TamborelAudioProcessor processor;
    DescriptionGenerator generator (processor.apvts, 1);
    const auto description = descriptionOfCopies ((int) state.range (0));
    for (auto _ : state)
        benchmark::DoNotOptimize (generator.runGeneration (description));
    setCounters (state, description);
}
} // namespace

BENCHMARK (BM_MatchDescription)->RangeMultiplier (4)->Range (1, 256)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_GenerateAndApply)->RangeMultiplier (4)->Range (1, 256)->Unit (benchmark::kMicrosecond);
