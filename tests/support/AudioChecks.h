#pragma once

// Shared test tools for modules and the engine: test signals, the torture
// runner (every rate, block size and extreme input), block-size invariance,
// the click detector and a scripted play head.

#include "AllocationGuard.h"
#include "engine/ModuleKit.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tamborel::test
{
inline const std::vector<double> tortureSampleRates { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
inline const std::vector<int> tortureBlockSizes { 1, 7, 512, 4096 };

enum class Signal
{
    silence,
    fullScaleNoise,
    plus24dBNoise,
    dc,
    sine440
};

inline const std::vector<Signal> tortureSignals { Signal::silence, Signal::fullScaleNoise, Signal::plus24dBNoise, Signal::dc };

const char* signalName (Signal signal);

/** A buffer of the signal; noise is seeded, so renders repeat exactly. */
juce::AudioBuffer<float> makeSignal (Signal signal, int numChannels, int numSamples, double sampleRate, juce::int64 seed = 1234);

/** Largest absolute sample-to-sample step of one channel. */
float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int startSample = 0);

float peakOf (const juce::AudioBuffer<float>& buffer);
bool allFinite (const juce::AudioBuffer<float>& buffer);
bool hasDenormals (const juce::AudioBuffer<float>& buffer);

/** Positions as the engine hands them to a module: a slice recorded at the
    start of each period and replayed until the period ends. */
struct ChainClock
{
    int sliceLength = 4410;
    int refreshLength = 11025;
    int refreshCounter = 0;

    static ChainClock forRate (double sampleRate, double sliceSeconds = 0.1, double refreshSeconds = 0.25)
    {
        return { juce::jmax (1, (int) (sampleRate * sliceSeconds)), juce::jmax (1, (int) (sampleRate * refreshSeconds)), 0 };
    }

    int slicePosition() const noexcept { return refreshCounter < sliceLength ? refreshCounter : (refreshCounter - sliceLength) % sliceLength; }
    void advance() noexcept { refreshCounter = (refreshCounter + 1) % refreshLength; }
};

/** Runs a chain module over a block the way the engine's chain does. */
template <typename Module>
void processModule (Module& module, juce::AudioBuffer<float>& block, ChainClock& clock, int startSample = 0, int numSamples = -1)
{
    if (numSamples < 0)
        numSamples = block.getNumSamples() - startSample;
    for (int i = startSample; i < startSample + numSamples; ++i)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
        {
            auto* data = block.getWritePointer (c);
            data[i] = module.process (data[i], c, clock.slicePosition(), clock.sliceLength, clock.refreshCounter, clock.refreshLength);
        }
        clock.advance();
    }
}

/** Renders a signal through a fresh module in blocks of the given size. */
template <typename Module>
juce::AudioBuffer<float> renderModule (const std::function<void (Module&)>& configure, const juce::AudioBuffer<float>& input,
                                       double sampleRate, int blockSize, long* allocations = nullptr)
{
    auto module = std::make_unique<Module>();
    configure (*module);
    module->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) input.getNumChannels() });
    module->reset();

    auto output = input;
    auto clock = ChainClock::forRate (sampleRate);
    juce::ScopedNoDenormals noDenormals;
    AllocationGuard guard;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
        processModule (*module, output, clock, start, juce::jmin (blockSize, output.getNumSamples() - start));
    if (allocations != nullptr)
        *allocations = guard.count();
    return output;
}

struct TortureLimits
{
    double seconds = 0.2;
    float peakBound = 1.0e5f;
    int numChannels = 2;
};

/** Every rate, block size and extreme input: finite, bounded, no denormals, no allocation. */
template <typename Module>
void expectModuleSurvivesTorture (const std::function<void (Module&)>& configure, TortureLimits limits = {})
{
    for (auto sampleRate : tortureSampleRates)
        for (auto blockSize : tortureBlockSizes)
            for (auto signal : tortureSignals)
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, block " + juce::String (blockSize) + ", " + signalName (signal));
                const auto input = makeSignal (signal, limits.numChannels, (int) (sampleRate * limits.seconds), sampleRate);
                long allocations = 0;
                const auto output = renderModule<Module> (configure, input, sampleRate, blockSize, &allocations);
                EXPECT_TRUE (allFinite (output));
                EXPECT_FALSE (hasDenormals (output));
                EXPECT_LT (peakOf (output), limits.peakBound);
                EXPECT_EQ (allocations, 0);
                if (testing::Test::HasFailure())
                    return;
            }
}

/** With steady settings, what channel 1 carries never changes channel 0. */
template <typename Module>
void expectChannelsIndependent (const std::function<void (Module&)>& configure)
{
    auto quiet = makeSignal (Signal::sine440, 2, 22050, 44100.0);
    auto loud = quiet;
    const auto noise = makeSignal (Signal::plus24dBNoise, 1, 22050, 44100.0);
    loud.copyFrom (1, 0, noise, 0, 0, noise.getNumSamples());
    quiet.clear (1, 0, quiet.getNumSamples());

    const auto a = renderModule<Module> (configure, quiet, 44100.0, 512);
    const auto b = renderModule<Module> (configure, loud, 44100.0, 512);
    for (int i = 0; i < a.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "sample " << i;
}

/** The render a mix-0 check runs: full-scale noise, stereo. */
struct MixZeroRun
{
    double sampleRate = 44100.0;
    int numSamples = 4410;
    int blockSize = 64;
};

/** Mix 0 through a module: every sample times the input and output gains
    (or untouched, where the module's off case skips them), exactly. */
template <typename Module>
void expectMixZeroGives (const std::function<void (Module&)>& configure, float inputDb, float outputDb, bool gainsApply, MixZeroRun run = {})
{
    const auto input = makeSignal (Signal::fullScaleNoise, 2, run.numSamples, run.sampleRate);
    const auto output = renderModule<Module> ([&] (Module& m) {
        configure (m);
        m.setMix (0.0f);
        m.setMixRange (0.0f);
        m.setInput (inputDb);
        m.setInputRange (inputDb);
        m.setOutput (outputDb);
        m.setOutputRange (outputDb);
    },
                                              input, run.sampleRate, run.blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto x = input.getSample (c, i);
            const auto expected = gainsApply ? x * decibelGain (inputDb) * decibelGain (outputDb) : x;
            ASSERT_EQ (output.getSample (c, i), expected) << "channel " << c << " sample " << i;
        }
}

/** Same channels, same length, every sample equal to the bit. */
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** A buffer holding one value on every channel. */
juce::AudioBuffer<float> constantSignal (float value, int numChannels, int numSamples);

/** Same output whatever the block size (1, 64, 512 by default). */
void expectBlockSizeInvariant (const std::function<juce::AudioBuffer<float> (int blockSize)>& render,
                               const std::vector<int>& blockSizes = { 1, 64, 512 });

/** A play head whose position the test scripts block by block. */
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    /** Playing at a tempo from a sample position. */
    void set (double bpm, juce::int64 timeInSamples, bool playing)
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeInSamples (timeInSamples);
        info.setIsPlaying (playing);
        position = info;
    }

    void advance (int numSamples)
    {
        if (position && position->getTimeInSamples())
            position->setTimeInSamples (*position->getTimeInSamples() + numSamples);
    }

    juce::Optional<PositionInfo> position;
};

/** A processor prepared and playing at 120 bpm from 0, for engine-level tests. */
struct PlayingProcessor
{
    explicit PlayingProcessor (double sampleRate = 44100.0, int blockSize = 512, int numChannels = 2);

    /** Sets a parameter by its plain value, as a host or the editor would. */
    void set (const juce::String& id, float plainValue);

    /** Prepares again and puts the play head back at the start, playing at
        120 bpm: the next render starts as on a fresh instance. */
    void restart();

    /** Runs the buffer through processBlock in blocks, advancing the play head. */
    void render (juce::AudioBuffer<float>& buffer, int blockSize);

    std::unique_ptr<TamborelAudioProcessor> processor;
    ScriptedPlayHead playHead;
    double sampleRate;
    int blockSize;
};

/** Modules that draw random numbers start from one seed, so two renders of
    one setting give the same noise and only what a test varies differs. */
inline void seedRandomModules (PlayingProcessor& playing)
{
    auto& engine = playing.processor->stutterModule;
    const auto seed = [] (auto& module) {
        if constexpr (requires { module.setSeed (juce::int64 {}); })
            module.setSeed (20240617);
    };
    seed (engine.bitcrusher);
    seed (engine.lofi);
    seed (engine.vinyl);
}

/** Renders a signal through a fresh processor set up by `configure`. */
juce::AudioBuffer<float> renderProcessor (const std::function<void (PlayingProcessor&)>& configure, const juce::AudioBuffer<float>& input,
                                          double sampleRate, int blockSize, long* allocations = nullptr);

/** Every rate, block size and extreme input through the whole processor. */
void expectProcessorSurvivesTorture (const std::function<void (PlayingProcessor&)>& configure, TortureLimits limits = {});
} // namespace tamborel::test
