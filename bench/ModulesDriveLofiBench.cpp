// Cost of the drive and lo-fi modules per channel sample: 48 kHz stereo,
// 512-frame blocks of full-scale noise, each module fully wet. The "Swept" cases
// move a filter setting with the slice, so its design is redone every sample.

#include "engine/modules/Bitcrush.h"
#include "engine/modules/Distort.h"
#include "engine/modules/Excite.h"
#include "engine/modules/Lofi.h"
#include "engine/modules/Saturate.h"
#include "engine/modules/Vinyl.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 512;
constexpr int benchChannels = 2;

template <typename Module, typename Configure>
void runModuleBench (benchmark::State& state, Configure configure)
{
    auto module = std::make_unique<Module>();
    module->setMix (100.0f);
    module->setMixRange (100.0f);
    configure (*module);
    module->prepare ({ benchRate, (juce::uint32) benchBlock, (juce::uint32) benchChannels });
    module->reset();

    juce::AudioBuffer<float> input (benchChannels, benchBlock), output (benchChannels, benchBlock);
    juce::Random random (42);
    for (int c = 0; c < benchChannels; ++c)
        for (int i = 0; i < benchBlock; ++i)
            input.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    juce::ScopedNoDenormals noDenormals;
    const int sliceLength = (int) (0.1 * benchRate), refreshLength = (int) (0.25 * benchRate);
    int refreshCounter = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < benchBlock; ++i)
        {
            const auto slicePosition = refreshCounter % sliceLength;
            for (int c = 0; c < benchChannels; ++c)
                output.getWritePointer (c)[i] = module->process (input.getSample (c, i), c, slicePosition, sliceLength, refreshCounter, refreshLength);
            refreshCounter = (refreshCounter + 1) % refreshLength;
        }
        benchmark::DoNotOptimize (output.getWritePointer (0));
        benchmark::ClobberMemory();
    }
    const auto samples = (double) state.iterations() * benchBlock * benchChannels;
    state.counters["ns_per_sample"] = benchmark::Counter (samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

using namespace tamborel;

static void DriveSaturation (benchmark::State& state)
{
    runModuleBench<SaturateModule> (state, [] (SaturateModule& m) {
        m.setDrive (70.0f);
        m.setDriveRange (30.0f);
        m.setWarmth (60.0f);
        m.setWarmthRange (60.0f);
    });
}
BENCHMARK (DriveSaturation);

static void DriveSaturationSweptWarmth (benchmark::State& state)
{
    runModuleBench<SaturateModule> (state, [] (SaturateModule& m) {
        m.setDrive (70.0f);
        m.setWarmth (0.0f);
        m.setWarmthRange (100.0f);
    });
}
BENCHMARK (DriveSaturationSweptWarmth);

static void DriveDistortion (benchmark::State& state)
{
    runModuleBench<DistortModule> (state, [] (DistortModule& m) {
        m.setDrive (80.0f);
        m.setDriveRange (20.0f);
        m.setTone (40.0f);
        m.setToneRange (40.0f);
    });
}
BENCHMARK (DriveDistortion);

static void DriveDistortionSweptTone (benchmark::State& state)
{
    runModuleBench<DistortModule> (state, [] (DistortModule& m) {
        m.setDrive (80.0f);
        m.setTone (0.0f);
        m.setToneRange (100.0f);
    });
}
BENCHMARK (DriveDistortionSweptTone);

static void DriveExciter (benchmark::State& state)
{
    runModuleBench<ExciteModule> (state, [] (ExciteModule& m) {
        m.setFreq (5000.0f);
        m.setFreqRange (5000.0f);
        m.setAmt (70.0f);
        m.setAmtRange (20.0f);
    });
}
BENCHMARK (DriveExciter);

static void DriveExciterSweptFrequency (benchmark::State& state)
{
    runModuleBench<ExciteModule> (state, [] (ExciteModule& m) {
        m.setFreq (2000.0f);
        m.setFreqRange (12000.0f);
    });
}
BENCHMARK (DriveExciterSweptFrequency);

static void LofiBitcrusher (benchmark::State& state)
{
    runModuleBench<BitcrushModule> (state, [] (BitcrushModule& m) {
        m.setBit (4.0f);
        m.setBitRange (12.0f);
    });
}
BENCHMARK (LofiBitcrusher);

static void LofiLofi (benchmark::State& state)
{
    runModuleBench<LofiModule> (state, [] (LofiModule& m) {
        m.setDegrade (30.0f);
        m.setDegradeRange (90.0f);
    });
}
BENCHMARK (LofiLofi);

static void LofiVinyl (benchmark::State& state)
{
    runModuleBench<VinylModule> (state, [] (VinylModule& m) {
        m.setAge (80.0f);
        m.setAgeRange (80.0f);
    });
}
BENCHMARK (LofiVinyl);
