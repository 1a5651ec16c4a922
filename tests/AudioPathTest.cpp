// The processor's own audio path around the engine: input gain, level values,
// dry copy, freeze splice, dry/wet blend, output gain, and what it tells the host.

#include "support/AudioChecks.h"
#include "support/SampleStepping.h"

#include <cmath>
#include <optional>

namespace
{
using tamborel::test::PlayingProcessor;
using tamborel::test::Signal;

// At this rate the 5 ms slice set by useShortSlices is 220.5 samples long, so a block of 512
// samples holds the recorded slice and more than one replay of it.
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
// NaN stands for "no position". It compares unequal to itself, so a check for it has to use
// std::isnan.
constexpr double noPosition = std::numeric_limits<double>::quiet_NaN();

/** How one block is run through a fresh processor. */
struct BlockSetup
{
    float inputDb = 0.0f;
    float outputDb = 0.0f;
    float mix = 100.0f;
    bool hostPlaying = true;
    // An empty optional means the host gives no time. The default is not 0, so a position that got
    // lost on the way shows up in the results.
    std::optional<juce::int64> hostTime = 1000;
    bool freeze = false;
    double freezeStart = noPosition;
};

/** Short free-running slices, so that processed audio differs from the dry audio:
    after the first 5 ms the engine replays the recorded slice. */
void useShortSlices (PlayingProcessor& playing)
{
    playing.set (stutterSyncID, 0.0f);
    playing.set (stutterTimeFreeID, 5.0f);
    playing.set (refreshSyncID, 0.0f);
    playing.set (refreshTimeFreeID, 100.0f);
}

struct Result
{
    juce::AudioBuffer<float> output;
    double published;
};

// Builds a new processor for each call, so no recorded slice or freeze state carries over. Two
// calls with the same input differ only by their setups, which lets tests compare the results
// sample by sample. Parameters, play head and freeze state are all in place before the single
// processBlock call.
Result runBlock (const BlockSetup& setup, const juce::AudioBuffer<float>& input, int preparedBlockSize = blockSize)
{
    PlayingProcessor playing (sampleRate, preparedBlockSize, input.getNumChannels());
    useShortSlices (playing);
    playing.set (inputID, setup.inputDb);
    playing.set (outputID, setup.outputDb);
    playing.set (mixID, setup.mix);

    juce::AudioPlayHead::PositionInfo info;
    info.setBpm (120.0);
    info.setIsPlaying (setup.hostPlaying);
    if (setup.hostTime)
        info.setTimeInSamples (*setup.hostTime);
    playing.playHead.position = info;

    playing.processor->freezeStartSample = setup.freezeStart;
    playing.processor->freezeEnabled = setup.freeze;

    // processBlock works in place, so the input is copied here and the caller's buffer stays
    // intact as the dry reference.
    Result result { input, 0.0 };
    juce::MidiBuffer midi;
    playing.processor->processBlock (result.output, midi);
    result.published = playing.processor->publishedHostSample.load();
    return result;
}

juce::AudioBuffer<float> noise (int numChannels = 2, int numSamples = blockSize)
{
    return tamborel::test::makeSignal (Signal::fullScaleNoise, numChannels, numSamples, sampleRate);
}

using tamborel::test::gainOf;

// Counts unequal values over all channels of a, from start up to but not including end, so a
// stereo block of 512 samples can give up to 1024. There is no tolerance, and a NaN counts as
// different even from another NaN.
int countDiffering (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    int differing = 0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = start; i < end; ++i)
            differing += a.getSample (c, i) != b.getSample (c, i) ? 1 : 0;
    return differing;
}

double rmsOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    double sum = 0.0;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return buffer.getNumSamples() > 0 ? std::sqrt (sum / buffer.getNumSamples()) : 0.0;
}
} // namespace

TEST (AudioPath, StoppedHostAtDefaultsIsBitExact)
{
    BlockSetup setup;
    setup.hostPlaying = false;
    const auto input = noise();
    const auto result = runBlock (setup, input);
    EXPECT_EQ (countDiffering (result.output, input, 0, blockSize), 0);
}

TEST (AudioPath, InputAndOutputGains)
{
    struct Case
    {
        float inputDb, outputDb;
        double factor;
    };
    // Decibels add up and the factor is 10^(sum / 20): -6 dB in and 3.5 dB out make -2.5 dB, a
    // factor of about 0.75. The +24 dB rows also show that neither stage clips, as full-scale
    // noise comes out nearly 16 times larger.
    const Case cases[] {
        { 0.0f, 0.0f, 1.0 },
        { -24.0f, 0.0f, std::pow (10.0, -1.2) },
        { 24.0f, 0.0f, std::pow (10.0, 1.2) },
        { 0.0f, 24.0f, std::pow (10.0, 1.2) },
        { 0.0f, -24.0f, std::pow (10.0, -1.2) },
        { -6.0f, 3.5f, std::pow (10.0, -2.5 / 20.0) },
    };
    const auto input = noise();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.inputDb) + " dB in, " + juce::String (c.outputDb) + " dB out");
        BlockSetup setup;
        setup.hostPlaying = false; // the engine leaves the block alone
        setup.inputDb = c.inputDb;
        setup.outputDb = c.outputDb;
        const auto result = runBlock (setup, input);
        // The tolerance grows with the factor, as float rounding does: about 3.2e-5 at +24 dB and
        // 1.3e-7 at -24 dB.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (result.output.getSample (ch, i), input.getSample (ch, i) * c.factor, 2.0e-6 * c.factor) << i;
    }
}

// Just above -100 dB the gain still follows the formula, so -99.99 dB gives about 1.0e-5. From
// -100 dB down it is exactly 0, which makes real silence, and NaN also gives 0 instead of
// spreading into the audio.
TEST (AudioPath, DecibelGainRule)
{
    struct Case
    {
        float decibels, gain;
    };
    const Case cases[] {
        { 0.0f, 1.0f },
        { -24.0f, std::pow (10.0f, -1.2f) },
        { 24.0f, std::pow (10.0f, 1.2f) },
        { -99.99f, std::pow (10.0f, -99.99f * 0.05f) },
        { -100.0f, 0.0f },
        { -150.0f, 0.0f },
        { std::numeric_limits<float>::quiet_NaN(), 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (tamborel::decibelGain (c.decibels), c.gain) << c.decibels;
}

// Renders the same noise at mix 100, 0 and 50 through three fresh processors. The blend is linear,
// so the third result has to be the mean of the first two. Both gains are non-zero to show that
// the dry signal goes through them as well.
TEST (AudioPath, MixBlendsDryAndProcessed)
{
    const auto input = noise();
    BlockSetup setup;
    setup.outputDb = 6.0f;
    setup.inputDb = -3.0f;

    setup.mix = 100.0f;
    const auto wet = runBlock (setup, input).output;
    setup.mix = 0.0f;
    const auto dry = runBlock (setup, input).output;

    // The engine must actually change the block, or this shows nothing.
    ASSERT_GT (countDiffering (wet, dry, 0, blockSize), blockSize);

    const auto through = gainOf (-3.0f) * gainOf (6.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_NEAR (dry.getSample (c, i), input.getSample (c, i) * through, 2.0e-6f) << "mix 0 is the gained input, sample " << i;

    setup.mix = 50.0f;
    const auto half = runBlock (setup, input).output;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_NEAR (half.getSample (c, i), 0.5f * (wet.getSample (c, i) + dry.getSample (c, i)), 2.0e-6f) << "midpoint, sample " << i;
}

// Runs each case without and then with freeze. Samples before the freeze position have to match
// the gained input, and those from there on have to match the run without freeze exactly, so
// freezing leaves the engine's own result alone.
TEST (AudioPath, FreezeRestoresAudioBeforeTheSavedPosition)
{
    struct Case
    {
        const char* what;
        bool freeze;
        double freezeStart;
        std::optional<juce::int64> hostTime;
        float mix;
        int restored; // leading samples that come out dry
    };
    // The restored count is the freeze position minus the block's start, rounded up and kept
    // within 0 to 512. For 1010.5 - 1000 = 10.5 it is 11, because sample 1010 still lies before
    // the position, and 1600 - 1000 = 600 is cut to 512. With no host time the block starts at 0,
    // so position 100 restores 100 samples.
    const Case cases[] {
        { "start inside the block", true, 1010.0, 1000, 100.0f, 10 },
        { "start at the block", true, 1000.0, 1000, 100.0f, 0 },
        { "start before the block", true, 990.0, 1000, 100.0f, 0 },
        { "start at the last sample", true, 1511.0, 1000, 100.0f, 511 },
        { "start just after the block", true, 1512.0, 1000, 100.0f, 512 },
        { "start far after the block", true, 1600.0, 1000, 100.0f, 512 },
        { "fractional start", true, 1010.5, 1000, 100.0f, 11 },
        { "no time from the host: position 0", true, 100.0, std::nullopt, 100.0f, 100 },
        { "restored samples stay dry at any mix", true, 1010.0, 1000, 50.0f, 10 },
        { "freeze on without a position", true, noPosition, 1000, 100.0f, 0 },
        { "freeze off with a stale position", false, 1600.0, 1000, 100.0f, 0 },
    };

    const auto input = noise();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        BlockSetup setup;
        setup.inputDb = -6.0f;
        setup.outputDb = 3.0f;
        setup.mix = c.mix;
        setup.hostTime = c.hostTime;

        const auto processed = runBlock (setup, input);
        setup.freeze = c.freeze;
        setup.freezeStart = c.freezeStart;
        const auto frozen = runBlock (setup, input);

        const auto through = gainOf (-6.0f) * gainOf (3.0f);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < c.restored; ++i)
                ASSERT_NEAR (frozen.output.getSample (ch, i), input.getSample (ch, i) * through, 2.0e-6f) << "restored sample " << i;
            for (int i = c.restored; i < blockSize; ++i)
                ASSERT_EQ (frozen.output.getSample (ch, i), processed.output.getSample (ch, i)) << "processed sample " << i;
        }
        // Without a difference in this range, the dry check above could pass with no splice at
        // all. With 0 restored samples there is nothing to compare, so those cases skip it.
        if (c.restored > 0)
        {
            EXPECT_GT (countDiffering (processed.output, frozen.output, 0, c.restored), 0) << "the restored part must differ from the processed one";
        }

        // A missing time stands for position 0 in the splice, yet the published value stays NaN,
        // so a reader can tell "no time" from a real 0.
        if (c.hostTime)
        {
            EXPECT_EQ (frozen.published, (double) *c.hostTime);
        }
        else
            EXPECT_TRUE (std::isnan (frozen.published));
    }
}

TEST (AudioPath, LevelValues)
{
    // Channel 0 a full-scale sine, channel 1 a constant: known RMS values.
    juce::AudioBuffer<float> input (2, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        // A period of 64 samples fits 8 times into the block. Whole periods make the RMS
        // sqrt(0.5), about 0.707, with no part of a wave left over.
        input.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * i / 64.0));
        input.setSample (1, i, 0.5f);
    }

    PlayingProcessor playing (sampleRate, blockSize);
    playing.playHead.set (120.0, 0, false);
    playing.set (inputID, -6.0f);
    playing.set (outputID, 12.0f);
    auto& processor = *playing.processor;
    juce::MidiBuffer midi;

    auto block = input;
    processor.processBlock (block, midi);
    const auto in = gainOf (-6.0f), out = gainOf (12.0f);
    // Input levels are taken after the input gain, output levels after both gains. On the left
    // that is 0.707 * 0.501 = 0.354 and then 0.354 * 3.98 = 1.41, so a level above 1 is reported
    // as it is.
    EXPECT_NEAR (processor.inputLevelLeft.load(), std::sqrt (0.5) * in, 1.0e-5);
    EXPECT_NEAR (processor.inputLevelRight.load(), 0.5 * in, 1.0e-6);
    EXPECT_NEAR (processor.outputLevelLeft.load(), std::sqrt (0.5) * in * out, 1.0e-5);
    EXPECT_NEAR (processor.outputLevelRight.load(), 0.5 * in * out, 1.0e-5);
    EXPECT_NEAR (processor.outputLevelLeft.load(), rmsOf (block, 0), 1.0e-6);

    struct Case
    {
        const char* what;
        int numChannels, numSamples;
        bool leftChanges, rightChanges;
    };
    // A level is written when its channel exists, even for a block with no samples, where it
    // becomes 0. A missing channel leaves the old value in place.
    const Case cases[] {
        { "mono block: right keeps its value", 1, blockSize, true, false },
        { "empty stereo block: both become 0", 2, 0, true, true },
        { "no channels: nothing changes", 0, blockSize, false, false },
        { "no channels, no samples", 0, 0, false, false },
    };
    // None of the expected levels has this value, so a level that was left alone can be told from
    // one that was written, even as 0.
    constexpr float sentinel = 0.123f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (auto* level : { &processor.inputLevelLeft, &processor.inputLevelRight, &processor.outputLevelLeft, &processor.outputLevelRight })
            level->store (sentinel);

        juce::AudioBuffer<float> odd (c.numChannels, c.numSamples);
        for (int ch = 0; ch < c.numChannels; ++ch)
            odd.copyFrom (ch, 0, input, 0, 0, c.numSamples);
        processor.processBlock (odd, midi);

        const auto expectedLeftIn = c.numSamples > 0 ? std::sqrt (0.5) * in : 0.0;
        const auto expectedLeftOut = c.numSamples > 0 ? std::sqrt (0.5) * in * out : 0.0;
        EXPECT_NEAR (processor.inputLevelLeft.load(), c.leftChanges ? expectedLeftIn : sentinel, 1.0e-5);
        EXPECT_NEAR (processor.outputLevelLeft.load(), c.leftChanges ? expectedLeftOut : sentinel, 1.0e-5);
        EXPECT_NEAR (processor.inputLevelRight.load(), c.rightChanges ? 0.0 : sentinel, 1.0e-6);
        EXPECT_NEAR (processor.outputLevelRight.load(), c.rightChanges ? 0.0 : sentinel, 1.0e-6);
    }
}

TEST (AudioPath, MonoLayoutRunsTheWholePath)
{
    PlayingProcessor playing (sampleRate, blockSize, 1);
    EXPECT_EQ (playing.processor->getTotalNumInputChannels(), 1);
    EXPECT_EQ (playing.processor->getTotalNumOutputChannels(), 1);
    useShortSlices (playing);
    playing.set (outputID, -6.0f);
    playing.processor->inputLevelRight = 0.25f;
    playing.processor->outputLevelRight = 0.25f;

    auto block = noise (1);
    const auto input = block;
    playing.render (block, blockSize);
    EXPECT_TRUE (tamborel::test::allFinite (block));
    EXPECT_GT (countDiffering (block, input, 0, blockSize), blockSize / 2);
    EXPECT_EQ (playing.processor->inputLevelRight.load(), 0.25f);
    EXPECT_EQ (playing.processor->outputLevelRight.load(), 0.25f);
    EXPECT_GT (playing.processor->outputLevelLeft.load(), 0.0f);
}

// A buffer can be empty in two ways, with no samples or with no channels, and both go through
// processBlock with freeze on. Neither may clear the flag or move the position.
TEST (AudioPath, EmptyBlocksWithFreezeChangeNothing)
{
    PlayingProcessor playing (sampleRate, blockSize);
    playing.processor->freezeEnabled = true;
    playing.processor->freezeStartSample = 5000.0;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> empty (2, 0), noChannels (0, blockSize);
    playing.processor->processBlock (empty, midi);
    playing.processor->processBlock (noChannels, midi);
    EXPECT_TRUE (playing.processor->freezeEnabled.load());
    EXPECT_EQ (playing.processor->freezeStartSample.load(), 5000.0);
}

// Compares a processor without a play head to one that keeps the helper's own, over four blocks so
// that the match must hold across block borders too.
TEST (AudioPath, NoPlayHeadPlaysAt120FromZero)
{
    const auto input = noise (2, 4 * blockSize);

    PlayingProcessor withHead (sampleRate, blockSize);
    useShortSlices (withHead);
    auto expected = input;
    withHead.render (expected, blockSize);

    PlayingProcessor headless (sampleRate, blockSize);
    useShortSlices (headless);
    headless.processor->setPlayHead (nullptr);
    auto output = input;
    headless.render (output, blockSize);

    EXPECT_EQ (countDiffering (output, expected, 0, input.getNumSamples()), 0);
    // Two channels of 2048 samples make 4096 values, and more than half must differ from the
    // input. Otherwise two engines that did nothing would also agree.
    EXPECT_GT (countDiffering (output, input, 0, input.getNumSamples()), input.getNumSamples());
    // Playing from 0 is an assumption for the engine, not a time given by a host, so it is not
    // published.
    EXPECT_TRUE (std::isnan (headless.processor->publishedHostSample.load()));
}

TEST (AudioPath, BlocksLargerThanPreparedRunInPiecesWithoutAllocating)
{
    struct Case
    {
        int hostBlock;
        double freezeStart;
    };
    // In the second case the freeze position is sample 1700, which falls 164 samples into the
    // fourth piece of 512. In the third it is sample 2100, 52 samples into a last piece of just
    // 100. An offset counted from the wrong piece would show.
    for (const auto& c : { Case { 4 * blockSize, noPosition }, Case { 4 * blockSize, 1000.0 + 1700.0 }, Case { 4 * blockSize + 100, 1000.0 + 2100.0 } })
    {
        SCOPED_TRACE (juce::String (c.hostBlock) + " samples, freeze at " + juce::String (c.freezeStart));
        const auto input = noise (2, c.hostBlock);

        // Both processors must start from the same state for the exact comparison below. Gains and
        // mix are away from their defaults, so that these stages have work to do in each piece.
        auto prepareOne = [&] (PlayingProcessor& playing) {
            useShortSlices (playing);
            playing.set (inputID, -2.0f);
            playing.set (outputID, 1.5f);
            playing.set (mixID, 70.0f);
            playing.playHead.set (120.0, 1000, true);
            playing.processor->freezeEnabled = ! std::isnan (c.freezeStart);
            playing.processor->freezeStartSample = c.freezeStart;
        };

        PlayingProcessor inPieces (sampleRate, blockSize);
        prepareOne (inPieces);
        auto expected = input;
        inPieces.render (expected, blockSize);

        PlayingProcessor inOne (sampleRate, blockSize);
        prepareOne (inOne);
        auto output = input;
        juce::MidiBuffer midi;
        // Declared outside the guarded scope, so the count can be checked once the guard is gone
        // and the check itself is not counted.
        long allocations = 0;
        {
            tamborel::test::AllocationGuard guard;
            inOne.processor->processBlock (output, midi);
            allocations = guard.count();
        }
        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (countDiffering (output, expected, 0, c.hostBlock), 0);
        EXPECT_EQ (inOne.processor->getPreparedBlockSize(), blockSize);
        // This is the position of the host's block as a whole, not of the last piece, which starts
        // at 2536 or 3048.
        EXPECT_EQ (inOne.processor->publishedHostSample.load(), 1000.0);
    }
}

TEST (AudioPath, SteadyBlocksDoNotAllocate)
{
    // Starts at -1, so a render that does not fill in the count fails the test instead of passing
    // as 0.
    long allocations = -1;
    tamborel::test::renderProcessor (
        [] (PlayingProcessor& playing) {
            useShortSlices (playing);
            playing.set (mixID, 50.0f);
            playing.processor->freezeEnabled = true;
            playing.processor->freezeStartSample = 3000.0;
        },
        noise (2, 8 * blockSize), sampleRate, blockSize, &allocations);
    EXPECT_EQ (allocations, 0);
}

TEST (AudioPath, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set input, output;
        bool supported;
    };
    // Input and output have to be the same set, either mono or stereo. Two discrete channels are
    // refused although their count equals stereo, so the number of channels alone does not decide.
    const Case cases[] {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::disabled(), Set::mono(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::discreteChannels (2), Set::discreteChannels (2), false },
    };
    TamborelAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // Asking about a layout does not apply it, so the processor still has its initial stereo buses
    // here.
    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (AudioPath, WhatTheHostIsTold)
{
    TamborelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tamborel");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // The one program has a name (a host lists it, and a nameless entry fails
    // the VST3 validator); there is no other to name.
    EXPECT_EQ (processor.getProgramName (0), "Default");
    for (int index : { -1, 1, 99 })
        EXPECT_TRUE (processor.getProgramName (index).isEmpty()) << index;
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);

    // Preparing and running never introduces a latency, and MIDI passes untouched.
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    block.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    // ASSERT stops the test when the event is gone, because the next line reads the first event
    // and there must be one.
    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ ((*midi.begin()).getMessage().getNoteNumber(), 60);
}
