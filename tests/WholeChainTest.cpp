// All 24 modules switched on at once, through the whole processor: every
// rate and block size stays finite, allocation-free and denormal-free, a tail
// fading into silence stays clean, and the block size never changes the sound.

#include "support/AudioChecks.h"

using namespace tamborel;
using namespace tamborel::test;

namespace
{
/** Every module's mix above 0 (which switches it on), with settings that make each
    audible. The mixes hold steady (their companions match); a few settings sweep
    across the slice (delay time, reverb pre-delay, limiter threshold). */
void activateEveryModule (PlayingProcessor& playing)
{
    for (const auto& word : moduleWords())
    {
        playing.set (word + "Mix", 60.0f);
        playing.set (word + "MixRange", 60.0f);
    }

    playing.set (delayTimeID, 30.0f);
    playing.set (delayTimeRangeID, 120.0f);
    playing.set (delayFeedbackID, 0.8f);
    playing.set (reverbTailID, 6.0f);
    playing.set (reverbPreDelayRangeID, 40.0f);
    playing.set (compressorThresholdID, -30.0f);
    playing.set (limiterThresholdID, -6.0f);
    seedRandomModules (playing);
}

bool isActive (PlayingProcessor& playing, int moduleIndex)
{
    return playing.processor->stutterModule.isModuleActive (moduleIndex);
}
} // namespace

TEST (WholeChain, ChangingEveryMixSwitchesEveryModuleOn)
{
    PlayingProcessor playing (48000.0, 512, 2);
    activateEveryModule (playing);
    for (int index = 0; index < numModules; ++index)
        EXPECT_TRUE (isActive (playing, index)) << moduleWords()[index];
}

TEST (WholeChain, EveryModuleAtOnceSurvivesEveryRateBlockSizeAndInput)
{
    expectProcessorSurvivesTorture (activateEveryModule);
}

TEST (WholeChain, TailFadingIntoSilenceStaysFiniteAndFreeOfDenormals)
{
    for (auto rate : tortureSampleRates)
    {
        SCOPED_TRACE (rate);
        // Half a second of noise, then silence long enough for every slice,
        // echo and reverb tail to die away.
        const auto noiseLength = (int) (0.5 * rate);
        auto input = makeSignal (Signal::fullScaleNoise, 2, (int) (4.0 * rate), rate);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::clear (input.getWritePointer (c, noiseLength), input.getNumSamples() - noiseLength);

        long allocations = -1;
        const auto output = renderProcessor (activateEveryModule, input, rate, 512, &allocations);
        EXPECT_TRUE (allFinite (output));
        EXPECT_FALSE (hasDenormals (output));
        EXPECT_EQ (allocations, 0);
        EXPECT_GT (peakOf (output), 0.0f);
    }
}

TEST (WholeChain, BlockSizeDoesNotChangeTheOutput)
{
    for (auto rate : tortureSampleRates)
    {
        SCOPED_TRACE (rate);
        const auto input = makeSignal (Signal::fullScaleNoise, 2, (int) (0.25 * rate), rate);
        expectBlockSizeInvariant ([&] (int blockSize) { return renderProcessor (activateEveryModule, input, rate, blockSize); },
                                  tortureBlockSizes);
        if (testing::Test::HasFailure())
            return;
    }
}

TEST (WholeChain, EachModuleAloneIsBlockSizeInvariant)
{
    constexpr double rate = 44100.0;
    const auto input = makeSignal (Signal::fullScaleNoise, 2, (int) (0.25 * rate), rate);
    for (const auto& word : moduleWords())
    {
        SCOPED_TRACE (word);
        const auto configure = [&word] (PlayingProcessor& playing) {
            playing.set (word + "Mix", 60.0f);
            playing.set (word + "MixRange", 60.0f);
            seedRandomModules (playing);
        };
        expectBlockSizeInvariant ([&] (int blockSize) { return renderProcessor (configure, input, rate, blockSize); }, tortureBlockSizes);
    }
}

namespace
{
/** Every setting of the module that has a range companion set apart from it, so
    each value sweeps across the slice, and the mix on. */
void sweepEverySettingOf (PlayingProcessor& playing, const juce::String& word)
{
    for (auto* parameter : playing.processor->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || ! ranged->getParameterID().startsWith (word) || ! ranged->getParameterID().endsWith ("Range"))
            continue;
        auto* start = playing.processor->apvts.getParameter (ranged->getParameterID().dropLastCharacters (5));
        if (start == nullptr)
            continue;
        start->setValueNotifyingHost (0.3f);
        ranged->setValueNotifyingHost (0.7f);
    }
    playing.set (word + "Mix", 40.0f);
    playing.set (word + "MixRange", 90.0f);
}
} // namespace

// Modules with a chunk loop of their own run it in the chain; it must give,
// bit for bit, what running the module's process() sample by sample gives.
TEST (WholeChain, ChunkLoopsGiveWhatSampleBySampleGives)
{
    struct Case
    {
        double rate;
        int blockSize;
        bool sweeping;
    };
    const Case cases[] { { 44100.0, 512, false }, { 48000.0, 7, true }, { 96000.0, 512, true } };

    auto words = moduleWords();
    words.add ({}); // every module at once
    for (const auto& c : cases)
    {
        const auto input = makeSignal (Signal::fullScaleNoise, 2, (int) (0.12 * c.rate), c.rate);
        for (const auto& word : words)
        {
            SCOPED_TRACE (juce::String (c.rate) + " Hz, blocks of " + juce::String (c.blockSize) + ", "
                          + (word.isEmpty() ? juce::String ("all modules") : word) + (c.sweeping ? ", sweeping" : ""));
            const auto render = [&] (bool sampleBySample) {
                return renderProcessor (
                    [&] (PlayingProcessor& playing) {
                        for (const auto& each : moduleWords())
                            if (word.isEmpty() || each == word)
                            {
                                if (c.sweeping)
                                    sweepEverySettingOf (playing, each);
                                else
                                    playing.set (each + "Mix", 60.0f), playing.set (each + "MixRange", 60.0f);
                            }
                        seedRandomModules (playing);
                        playing.processor->stutterModule.chainRunsSampleBySample = sampleBySample;
                    },
                    input, c.rate, c.blockSize);
            };
            EXPECT_TRUE (bitIdentical (render (false), render (true)));
        }
    }
}
