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
