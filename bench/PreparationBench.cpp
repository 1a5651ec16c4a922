// What preparing every module up front costs: the memory all 24 modules hold
// once prepared (whether switched on or not), the time prepareToPlay takes,
// and the render-thread time of switching a module on, which is now a reset.

#include "support/BenchSupport.h"

#include <malloc.h>

using namespace tamborel;
using namespace tamborel::bench;

namespace
{
double heapBytesInUse()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

struct Footprint
{
    double constructedBytes = 0.0; // the module object and what its constructor allocates
    double preparedBytes = 0.0;    // what prepare adds

    double total() const noexcept { return constructedBytes + preparedBytes; }
};

template <typename Module>
Footprint footprintOf (const juce::dsp::ProcessSpec& spec)
{
    const auto start = heapBytesInUse();
    auto module = std::make_unique<Module>();
    const auto constructed = heapBytesInUse();
    module->prepare (spec);
    return { constructed - start, heapBytesInUse() - constructed };
}

template <typename... Modules>
Footprint footprintOfAll (const juce::dsp::ProcessSpec& spec)
{
    Footprint total;
    for (const auto& part : { footprintOf<Modules> (spec)... })
    {
        total.constructedBytes += part.constructedBytes;
        total.preparedBytes += part.preparedBytes;
    }
    return total;
}

constexpr double megabyte = 1024.0 * 1024.0;
} // namespace

/** prepareToPlay with every module prepared; counters give the modules' memory in MiB. */
static void PrepareToPlay (benchmark::State& state)
{
    const auto rate = (double) state.range (0);
    juce::ScopedJuceInitialiser_GUI juce;
    TamborelAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (rate, blockSize);
    for (auto _ : state)
        processor.prepareToPlay (rate, blockSize);

    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, (juce::uint32) numChannels };
    const auto delay = footprintOf<DelayModule> (spec);
    const auto reverb = footprintOf<ReverbModule> (spec);
    const auto all = footprintOfAll<GateModule, SidechainModule, FadeModule, LowPassModule, HighPassModule, PhoneModule,
                                    SaturateModule, DistortModule, ExciteModule, BitcrushModule, LofiModule, VinylModule,
                                    VibratoModule, TremoloModule, TapesimModule, ChorusModule, FlangerModule, PhaserModule,
                                    DeessModule, DelayModule, ReverbModule, SpreaderModule, CompressorModule, LimiterModule> (spec);
    state.counters["delay_MiB"] = delay.total() / megabyte;
    state.counters["reverb_MiB"] = reverb.total() / megabyte;
    state.counters["prepared_MiB"] = all.preparedBytes / megabyte;
    state.counters["all_modules_MiB"] = all.total() / megabyte;
    state.counters["capture_MiB"] = (double) processor.stutterModule.getCaptureCapacity() * numChannels * sizeof (float) / megabyte;
}
BENCHMARK (PrepareToPlay)->Arg (48000)->Arg (192000)->Unit (benchmark::kMillisecond);

/** A switch-on from host automation: the prepared module is reset on the thread that changed the parameter. */
template <typename Module>
static void SwitchOnReset (benchmark::State& state)
{
    Module module;
    module.prepare ({ (double) state.range (0), (juce::uint32) blockSize, (juce::uint32) numChannels });
    for (auto _ : state)
    {
        module.reset();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (SwitchOnReset<DelayModule>)->Arg (48000)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK (SwitchOnReset<ReverbModule>)->Arg (48000)->Arg (192000)->Unit (benchmark::kMicrosecond);
BENCHMARK (SwitchOnReset<VibratoModule>)->Arg (48000)->Arg (192000)->Unit (benchmark::kMicrosecond);
