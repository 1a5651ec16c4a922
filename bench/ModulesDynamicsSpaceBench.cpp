// Cost of the dynamics and space modules per channel sample: 48 kHz stereo,
// 512-frame blocks, each module fully wet on noise, its settings held.

#include "engine/modules/Compressor.h"
#include "engine/modules/Deess.h"
#include "engine/modules/Delay.h"
#include "engine/modules/Limiter.h"
#include "engine/modules/Reverb.h"
#include "engine/modules/Spreader.h"

#include "support/BenchSupport.h"

using namespace tamborel;
using namespace tamborel::bench;

static void DynamicsDeesser (benchmark::State& state)
{
    runModuleBench<DeessModule> (state, [] (DeessModule& m) {
        m.setThreshold (-30.0f);
        m.setThresholdRange (-30.0f);
    });
}
BENCHMARK (DynamicsDeesser);

static void DynamicsCompressor (benchmark::State& state)
{
    runModuleBench<CompressorModule> (state, [] (CompressorModule& m) {
        m.setThreshold (-24.0f);
        m.setThresholdRange (-24.0f);
    });
}
BENCHMARK (DynamicsCompressor);

static void DynamicsLimiter (benchmark::State& state)
{
    auto limiter = std::make_unique<LimiterModule>();
    limiter->setMix (100.0f);
    limiter->setMixRange (100.0f);
    limiter->setThreshold (-12.0f);
    limiter->setThresholdRange (-12.0f);
    limiter->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    const auto source = noiseBlock();
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        block.makeCopyOf (source, true);
        limiter->process (juce::dsp::AudioBlock<float> (block), {});
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}
BENCHMARK (DynamicsLimiter);

/** A limiter whose threshold sweeps across the slice, closed sample by sample as
    the engine runs it then: range(0) 1 sweeps the threshold (the framework
    limiter re-derives its stages every sample), 0 only the mix. */
static void DynamicsLimiterSweeping (benchmark::State& state)
{
    auto limiter = std::make_unique<LimiterModule>();
    limiter->setMix (100.0f);
    limiter->setMixRange (state.range (0) != 0 ? 100.0f : 0.0f);
    limiter->setThreshold (-12.0f);
    limiter->setThresholdRange (state.range (0) != 0 ? -3.0f : -12.0f);
    limiter->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    const auto source = noiseBlock();
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;
    constexpr int sliceLength = 24000;
    int slicePosition = 0;
    for (auto _ : state)
    {
        block.makeCopyOf (source, true);
        juce::dsp::AudioBlock<float> frames (block);
        for (size_t i = 0; i < (size_t) blockSize; ++i)
        {
            slicePosition = (slicePosition + 1) % sliceLength;
            limiter->process (frames.getSubBlock (i, 1), { slicePosition, sliceLength, 0, 0 });
        }
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}
BENCHMARK (DynamicsLimiterSweeping)->ArgName ("threshold")->Arg (0)->Arg (1);

static void SpaceDelay (benchmark::State& state)
{
    runModuleBench<DelayModule> (state, [] (DelayModule& m) {
        m.setTime (180.0f);
        m.setTimeRange (180.0f);
        m.setFeedback (0.6f);
        m.setFeedbackRange (0.6f);
    });
}
BENCHMARK (SpaceDelay);

static void SpaceReverb (benchmark::State& state)
{
    runModuleBench<ReverbModule> (state, [] (ReverbModule& m) {
        m.setTail (5.0f);
        m.setTailRange (5.0f);
        m.setPreDelay (20.0f);
        m.setPreDelayRange (20.0f);
    });
}
BENCHMARK (SpaceReverb);

static void SpaceSpread (benchmark::State& state)
{
    runModuleBench<SpreaderModule> (state, [] (SpreaderModule& m) {
        m.setWidth (80.0f);
        m.setWidthRange (80.0f);
    });
}
BENCHMARK (SpaceSpread);

// Worst cases: a swept threshold re-solves the knee for every sample, a swept
// crossover is designed again for every sample, and swept reverb ranges move
// the targets and re-apply the combs as the slice runs.
static void DynamicsDeesserSweeping (benchmark::State& state)
{
    runModuleBench<DeessModule> (state, [] (DeessModule& m) {
        m.setFreq (3000.0f);
        m.setFreqRange (9000.0f);
        m.setThreshold (-40.0f);
        m.setThresholdRange (-20.0f);
    });
}
BENCHMARK (DynamicsDeesserSweeping);

static void DynamicsCompressorSweeping (benchmark::State& state)
{
    runModuleBench<CompressorModule> (state, [] (CompressorModule& m) {
        m.setThreshold (-36.0f);
        m.setThresholdRange (-6.0f);
    });
}
BENCHMARK (DynamicsCompressorSweeping);

static void SpaceReverbSweeping (benchmark::State& state)
{
    runModuleBench<ReverbModule> (state, [] (ReverbModule& m) {
        m.setTail (1.0f);
        m.setTailRange (9.0f);
        m.setPreDelay (0.0f);
        m.setPreDelayRange (60.0f);
        m.setDiffuse (10.0f);
        m.setDiffuseRange (90.0f);
    });
}
BENCHMARK (SpaceReverbSweeping);
