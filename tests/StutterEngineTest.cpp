// The slice-repeat engine: lengths, capture and replay, edge fades, transport
// and tempo rules, and what it does when it cannot record.

#include "support/AudioChecks.h"

#include <cmath>

using namespace tamborel;
using namespace tamborel::test;

namespace
{

/** A processor whose engine the test drives directly, without the gains. */
class StutterEngine : public testing::Test
{
protected:
    // Slice "1/8" and period "1/4", the lengths the worked numbers use.
    void SetUp() override { set (stutterTimeBpmID, 13.0f); }

    // The channel count reaches the processor only through setPlayConfigDetails, because
    // prepareToPlay carries just the rate and block size. Tests call this after setting
    // parameters, so the first block already runs with the chosen lengths.
    void prepare (double sampleRate, int blockSize = 512, int channels = 2)
    {
        processor.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    // Takes the value in the parameter's own units, such as a division index or milliseconds, and
    // converts it because setValueNotifyingHost expects 0 to 1. The id must belong to a registered
    // parameter.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Runs the engine over the buffer in blocks, playing at the tempo. */
    void run (juce::AudioBuffer<float>& buffer, int blockSize = 512, float tempo = 120.0f, bool playing = true)
    {
        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            // The block is a view into the caller's memory, so the engine overwrites the buffer in
            // place and tests keep a separate copy of the input. The last block may be shorter:
            // 23050 samples give 45 blocks of 512 and one of 10.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                            juce::jmin (blockSize, buffer.getNumSamples() - start));
            engine.process (block, tempo, playing);
        }
    }

    /** Distinct, non-zero samples so every position can be traced. */
    static juce::AudioBuffer<float> numbered (int numSamples, int channels = 2)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        // Values lie from 0.25 up to just below 0.75 and repeat every 10007 samples. A replay
        // 11025 samples later therefore cannot be mistaken for the live input. The 64-bit product
        // matters in the long tests, where i * 7919 exceeds the int range.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, 0.25f + 0.5f * (float) (((juce::int64) i * 7919 + c * 104729) % 10007) / 10007.0f);
        return buffer;
    }

    TamborelAudioProcessor processor;
    // Bound to a member of processor, so it has to stay declared after it.
    StutterMainModule& engine = processor.stutterModule;
};
} // namespace

TEST_F (StutterEngine, LengthsFollowDivisionsAndFreeTimes)
{
    struct Case
    {
        double sampleRate;
        bool sync;
        // With sync on these are division indices, with sync off they are milliseconds.
        float sliceSetting, refreshSetting;
        int sliceLength, refreshLength, edgeFade;
    };
    // Lengths are truncated to whole samples. 1/128 T at 120 bpm lasts 10.4167 ms, or 459.375
    // samples, giving 459. The fade is 15 ms at each rate: 661.5 becomes 661 and 330.75 becomes
    // 330.
    const Case cases[] = {
        { 44100.0, true, 13.0f, 16.0f, 11025, 22050, 661 },  // 1/8 and 1/4 at 120 bpm
        { 44100.0, true, 0.0f, 22.0f, 459, 176400, 661 },    // 1/128 T and 2 BARS
        { 48000.0, false, 375.0f, 500.0f, 18000, 24000, 720 },
        { 22050.0, false, 5.0f, 10000.0f, 110, 220500, 330 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRate);
        set (stutterSyncID, c.sync ? 1.0f : 0.0f);
        set (refreshSyncID, c.sync ? 1.0f : 0.0f);
        set (c.sync ? stutterTimeBpmID : stutterTimeFreeID, c.sliceSetting);
        set (c.sync ? refreshTimeBpmID : refreshTimeFreeID, c.refreshSetting);
        // Preparing again for each case is what makes the new settings count: a running engine
        // keeps its lengths until the period ends, and 16 samples come nowhere near that.
        prepare (c.sampleRate);
        auto buffer = numbered (16);
        run (buffer);
        EXPECT_EQ (engine.getSliceLength(), c.sliceLength);
        EXPECT_EQ (engine.getRefreshLength(), c.refreshLength);
        EXPECT_EQ (engine.getEdgeFadeLength(), c.edgeFade);
    }
}

TEST_F (StutterEngine, RecordsThenReplaysWithEdgeFades)
{
    prepare (44100.0);
    // One whole period of 22050 samples plus 1000 of the next, enough to see recording, replay and
    // the start of a new recording.
    const auto input = numbered (22050 + 1000);
    auto output = input;
    run (output);

    const auto fade = 661.0f;
    // The fade-out starts at 11025 - 661 = 10364, so position 11024 is step 660 of 661. The gain
    // there is about 0.0024, which is why the last sample of a slice is tiny but not zero.
    const auto endOfSlice = std::cos (660.0f / fade * juce::MathConstants<float>::halfPi); // position 11024 of 11025

    struct Case
    {
        int index;
        float expected;
    };
    // At 22049 the slice fade and the period fade, which starts at 22050 - 661 = 21389, both stand
    // at step 660. Their product must hold each gain once, so a fade applied twice to the replayed
    // audio would fail here.
    const Case cases[] = {
        { 0, 0.0f },                                                            // sin 0 starts every pass
        { 330, input.getSample (0, 330) * std::sin (330.0f / fade * juce::MathConstants<float>::halfPi) },  // inside the fade-in
        { 5000, input.getSample (0, 5000) },                                    // recorded, untouched
        { 11024, input.getSample (0, 11024) * endOfSlice },                     // fade-out of the recording
        { 11025, 0.0f },                                                        // replay restarts silent
        { 11025 + 5000, input.getSample (0, 5000) },                            // replayed sample
        { 22049, input.getSample (0, 11024) * endOfSlice * endOfSlice },        // slice end x period end
        { 22050, 0.0f },                                                        // a new period records again
        { 22050 + 700, input.getSample (0, 22050 + 700) },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (output.getSample (0, c.index), c.expected) << "sample " << c.index;

    // The second channel is recorded and replayed from its own samples.
    EXPECT_FLOAT_EQ (output.getSample (1, 11025 + 5000), input.getSample (1, 5000));
}

TEST_F (StutterEngine, SliceAsLongAsThePeriodPassesTheInputUntouched)
{
    // The slice is 22050 samples and the period 11025, so no time is left for a repeat. The engine
    // must then skip its fades too, hence the exact comparison across four period boundaries.
    set (stutterTimeBpmID, 16.0f); // 1/4
    set (refreshTimeBpmID, 13.0f); // 1/8
    prepare (44100.0);
    const auto input = numbered (50000);
    auto output = input;
    run (output);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
}

TEST_F (StutterEngine, ShortSliceFadesInBeforeItFadesOut)
{
    set (stutterTimeBpmID, 4.0f); // 1/64 at 120 bpm: 1378 samples, less than two fades
    prepare (44100.0);
    const auto input = numbered (3000);
    auto output = input;
    run (output);
    // Stops the test if the length is off, since the fade-out start of 1378 - 661 = 717 used below
    // depends on it.
    ASSERT_EQ (engine.getSliceLength(), 1378);
    // 660 is still in the fade-in although it is past sliceLength - fade (717).
    EXPECT_FLOAT_EQ (output.getSample (0, 660), input.getSample (0, 660) * std::sin (660.0f / 661.0f * juce::MathConstants<float>::halfPi));
    // The fade-in covers positions 0 to 660 and the fade-out begins at 717, so 661 to 716 play at
    // full level.
    EXPECT_FLOAT_EQ (output.getSample (0, 700), input.getSample (0, 700)); // between the ramps: cos 0
    // Step 283 of 661 in the fade-out, a gain of about 0.78.
    EXPECT_FLOAT_EQ (output.getSample (0, 1000), input.getSample (0, 1000) * std::cos ((1000.0f - 717.0f) / 661.0f * juce::MathConstants<float>::halfPi));
}

TEST_F (StutterEngine, TempoChangeOfAHundredthRestartsAfterOneUntouchedBlock)
{
    prepare (44100.0);
    auto first = numbered (512);
    run (first, 512, 120.0f);

    auto same = numbered (512);
    // 120.004 and 120 agree to the hundredth, so the stored tempo stays at 120 and the period
    // counter runs on from 512 to 1024.
    run (same, 512, 120.004f); // same hundredths: carries on
    EXPECT_FLOAT_EQ (engine.getCurrentBpm(), 120.0f);
    EXPECT_EQ (engine.getRefreshCounter(), 1024);

    const auto input = numbered (512);
    auto changed = input;
    // The block that brings a new tempo is passed through bit for bit; processing with the new
    // lengths starts with the block after it.
    run (changed, 512, 121.0f);
    EXPECT_FLOAT_EQ (engine.getCurrentBpm(), 121.0f);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (changed.getSample (0, i), input.getSample (0, i));

    auto next = numbered (512);
    run (next, 512, 121.0f);
    // 60 / 121 * 0.5 * 44100 is about 10933.9, truncated to 10933. The expression stays in float
    // to follow the same rounding.
    EXPECT_EQ (engine.getSliceLength(), (int) (60.0f / 121.0f * 0.5f * 44100.0f));
    // Only the latest block is counted: neither the 1024 samples at the old tempo nor the
    // untouched block carry over.
    EXPECT_EQ (engine.getRefreshCounter(), 512); // started over
    EXPECT_EQ (next.getSample (0, 0), 0.0f);     // a fresh slice starts silent
}

TEST_F (StutterEngine, TempoOfZeroOrAbsurdKeepsTheEngineSane)
{
    prepare (44100.0);
    auto block = numbered (512);
    run (block, 512, 0.0f);
    EXPECT_FLOAT_EQ (engine.getCurrentBpm(), 120.0f);

    // Huge and infinite tempos shrink a beat to practically nothing, so the slice length needs its
    // floor of one sample. Each buffer spans two blocks, one to take the tempo and one to run with
    // it. Keep 0.5 last, because the check after the loop reads the state it leaves.
    for (float tempo : { 1.0e30f, std::numeric_limits<float>::infinity(), 0.5f })
    {
        auto other = numbered (1024);
        run (other, 512, tempo);
        EXPECT_TRUE (allFinite (other));
        EXPECT_GE (engine.getSliceLength(), 1);
    }
    // Below one beat per minute a beat counts as 60 seconds: "1/8" lasts 30 s, cut to the capture buffer.
    EXPECT_EQ (engine.getSliceLength(), engine.getCaptureCapacity());
}

TEST_F (StutterEngine, StoppedTransportPassesAndRestartsFresh)
{
    prepare (44100.0);
    auto playing = numbered (3000);
    // Stops 3000 samples into the first slice, so a restart that merely resumed would show in the
    // counter and the first sample.
    run (playing);
    EXPECT_GT (engine.stutterProgress.load(), 0.0f);

    const auto input = numbered (1024);
    auto stopped = input;
    run (stopped, 512, 120.0f, false);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (stopped.getSample (1, i), input.getSample (1, i));
    EXPECT_EQ (engine.stutterProgress.load(), 0.0f);
    EXPECT_EQ (engine.refreshProgress.load(), 0.0f);

    auto restarted = numbered (512);
    run (restarted);
    EXPECT_EQ (restarted.getSample (0, 0), 0.0f);
    EXPECT_EQ (engine.getRefreshCounter(), 512);
}

TEST_F (StutterEngine, DivisionChangeWaitsForThePeriodBoundary)
{
    prepare (44100.0);
    auto first = numbered (10000);
    run (first);
    // Changed at sample 10000, while the first slice is still being recorded. The next buffer ends
    // at 20000, short of the boundary at 22050, and the third ends at 23000, just past it.
    set (stutterTimeBpmID, 10.0f); // 1/16
    auto more = numbered (10000);
    run (more);
    EXPECT_EQ (engine.getSliceLength(), 11025); // still 1/8 within this period
    auto pastBoundary = numbered (3000);
    run (pastBoundary);
    // 1/16 at 120 bpm is 5512.5 samples, truncated.
    EXPECT_EQ (engine.getSliceLength(), 5512);
}

TEST_F (StutterEngine, ProgressValuesTrackSliceAndPeriod)
{
    prepare (44100.0);
    // 16538 samples in total, so the last index is 16537. Progress reports the position of the
    // last processed sample, not the number of samples done.
    auto buffer = numbered (11025 + 5513);
    run (buffer);
    // Last sample: replay position 5512 of 11025, period counter 16537 of 22050.
    EXPECT_FLOAT_EQ (engine.stutterProgress.load(), 5512.0f / 11025.0f);
    EXPECT_FLOAT_EQ (engine.refreshProgress.load(), 16537.0f / 22050.0f);
}

TEST_F (StutterEngine, SlicesLongerThanTheCaptureBufferNeverAllocate)
{
    // The buffer holds 12 s. A slice as long as its period passes through
    // whatever its length; only a replayed slice is cut to what the buffer holds.
    struct Case
    {
        const char* what;
        float tempo, sliceDivision, refreshDivision;
        double seconds;
        int expectedSliceLength;
        bool passesThrough;
    };
    // At 30 bpm a beat takes 2 s, so 2 BARS last 16 s. At 20 bpm the 24 s slice outlasts its 12 s
    // period. At 15 bpm a 16 s slice fits its 32 s period, so it is replayed and has to be cut to
    // 12 s.
    const Case cases[] {
        { "2 BARS slice and period at 30 bpm: 16 s each", 30.0f, 22.0f, 22.0f, 17.0, 16 * 44100, true },
        { "2 BARS slice, 1 BAR period at 20 bpm", 20.0f, 22.0f, 21.0f, 13.0, 24 * 44100, true },
        { "1 BAR slice, 2 BARS period at 15 bpm: replayed, cut to 12 s", 15.0f, 21.0f, 22.0f, 13.0, 12 * 44100, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set (stutterTimeBpmID, c.sliceDivision);
        set (refreshTimeBpmID, c.refreshDivision);
        prepare (44100.0);
        const auto input = numbered ((int) (c.seconds * 44100.0));
        auto output = input;
        // Created after the test buffers, so that their own allocations are not counted.
        AllocationGuard guard;
        run (output, 512, c.tempo); // the first block only takes the new tempo
        EXPECT_EQ (guard.count(), 0);
        EXPECT_EQ (engine.getCaptureCapacity(), 12 * 44100);
        EXPECT_EQ (engine.getSliceLength(), c.expectedSliceLength);

        // Stays at -1 when both channels match throughout. In the replayed case the slice starts
        // at 512, after the tempo block, so the repeat begins at 12 * 44100 + 512, and 1000
        // samples further on the 661-sample fade-in is over.
        int firstChanged = -1;
        for (int i = 0; i < input.getNumSamples() && firstChanged < 0; ++i)
            if (output.getSample (0, i) != input.getSample (0, i) || output.getSample (1, i) != input.getSample (1, i))
                firstChanged = i;
        if (c.passesThrough)
        {
            EXPECT_EQ (firstChanged, -1);
        }
        else
            EXPECT_EQ (output.getSample (0, 12 * 44100 + 512 + 1000), input.getSample (0, 512 + 1000)) << "replays the cut slice";
    }
}

TEST_F (StutterEngine, TwelveSecondSlicesNeverAllocate)
{
    set (stutterSyncID, 0.0f);
    set (refreshSyncID, 0.0f);
    // Slice and period are both 10 s, or 480000 samples, so the 13 s run crosses a period boundary
    // under the guard.
    set (stutterTimeFreeID, 10000.0f);
    set (refreshTimeFreeID, 10000.0f);
    prepare (48000.0, 4096);
    auto buffer = numbered (48000 * 13);
    AllocationGuard guard;
    run (buffer, 4096);
    EXPECT_EQ (guard.count(), 0);
}

TEST_F (StutterEngine, BlocksItCannotRecordPassUntouched)
{
    const auto input = numbered (512, 3);

    auto unprepared = input;
    run (unprepared); // never prepared
    // One sample is enough: a recording engine would have faded position 0 to silence, and
    // numbered samples are at least 0.25.
    EXPECT_EQ (unprepared.getSample (0, 0), input.getSample (0, 0));

    prepare (0.0); // no sample rate
    auto noRate = input;
    run (noRate);
    EXPECT_EQ (noRate.getSample (1, 0), input.getSample (1, 0));

    // Prepared for two channels but handed three, so the whole block must pass, including the two
    // channels that would fit.
    prepare (44100.0, 512, 2);
    auto tooManyChannels = input;
    run (tooManyChannels);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ (tooManyChannels.getSample (c, 0), input.getSample (c, 0));
}

TEST_F (StutterEngine, ABlockWithoutChannelsStillAdvancesTime)
{
    prepare (44100.0);
    juce::AudioBuffer<float> empty (0, 23000);
    // Called directly rather than through run, so a single block crosses the period boundary.
    engine.process (empty, 120.0f, true);
    EXPECT_EQ (engine.getRefreshCounter(), 950); // 23000 - 22050: a new period began
}

TEST_F (StutterEngine, BlockSizeDoesNotChangeTheOutput)
{
    for (const bool withModules : { false, true })
    {
        SCOPED_TRACE (withModules ? "placeholder modules active" : "no module active");
        expectBlockSizeInvariant ([withModules] (int blockSize) {
            // The same signal is built again for each block size, leaving the block size as the
            // only difference between renders.
            const auto input = makeSignal (Signal::sine440, 2, 60000, 44100.0);
            return renderProcessor ([withModules] (PlayingProcessor& p) {
                if (withModules)
                    for (const auto& id : { gateMixID, chorusMixID, delayMixID, reverbMixID })
                        p.set (id, 50.0f);
            }, input, 44100.0, blockSize);
        });
    }
}
