// Bitcrusher, lo-fi and vinyl: hold lengths, quantisation, the random sources'
// repeatability, the vinyl's shared noise pair, ramps and crackle rate, and
// survival at every rate, block size and input level.

#include "engine/modules/Bitcrush.h"
#include "engine/modules/Lofi.h"
#include "engine/modules/Vinyl.h"
#include "support/AudioChecks.h"
#include "support/ChunkStepping.h"
#include "support/SampleStepping.h"

#include <cfloat>
#include <set>

using namespace tamborel;
using namespace tamborel::test;

namespace
{
/** Lengths of the runs of equal neighbouring samples, the last (possibly cut) run left out. */
std::vector<int> runLengths (const std::vector<float>& samples)
{
    // {1, 1, 2, 2, 2, 3} gives 2 and 3; the final run has no end in sight and is dropped. A signal
    // that never changes therefore gives an empty list, and a loop over that checks nothing.
    std::vector<int> runs;
    int length = 1;
    for (size_t i = 1; i < samples.size(); ++i)
    {
        if (samples[i] == samples[i - 1])
            ++length;
        else
        {
            runs.push_back (length);
            length = 1;
        }
    }
    return runs;
}

/** A sawtooth whose every sample differs from its neighbours by at least 0.02. */
float sawtooth (int i) { return -0.9f + 0.02f * (float) (i % 90); }

// Positions that put the vinyl's ramps out of the way: Refresh follow with a
// period no longer than the slice.
const Positions noRamps { 0, 1000, 0, 1000 };
} // namespace

// ---------------------------------------------------------------------------
// Bitcrusher
// ---------------------------------------------------------------------------

TEST (BitcrushModule, HoldLengthFollowsTheBitDepth)
{
    struct Case
    {
        float bits;
        int holdLength;
    };
    // The length falls from 5 samples at the coarsest depths to 1 from 13 bits upwards, where each
    // sample is captured anew.
    const Case cases[] { { 1.0f, 5 }, { 2.0f, 5 }, { 4.0f, 4 }, { 6.0f, 4 }, { 8.0f, 3 }, { 10.0f, 2 },
                         { 12.0f, 2 }, { 13.0f, 1 }, { 14.0f, 1 }, { 15.0f, 1 }, { 16.0f, 1 } };
    for (const auto& c : cases)
        EXPECT_EQ (bitcrushHoldLength (c.bits), c.holdLength) << c.bits << " bits";
}

TEST (BitcrushModule, HoldsEachCrushedValueForItsLengthAcrossTheCounterWrap)
{
    struct Case
    {
        float bits;
        int holdLength;
    };
    // One depth for each of the hold lengths 4, 3, 2 and 1. The counter has to wrap at a multiple
    // of the hold length, or the run at the wrap would be cut short and show up in the run
    // lengths.
    for (const auto& c : { Case { 6.0f, 4 }, Case { 8.0f, 3 }, Case { 12.0f, 2 }, Case { 13.0f, 1 } })
    {
        BitcrushModule module;
        module.setSeed (3);
        module.setBit (c.bits);
        module.setMix (100.0f);
        prepareAt (module, 48000.0, 1);

        // The held value shows the hold; the blend at mix 100 may differ from it by a rounding.
        std::vector<float> held;
        for (int i = 0; i < 300; ++i) // five times round the counter
        {
            const auto out = step (module, sawtooth (i));
            EXPECT_NEAR (out, module.getHeldSample (0), 1.0e-6f);
            held.push_back (module.getHeldSample (0));
            ASSERT_LT (module.getCounter (0), BitcrushModule::counterPeriod);
        }
        for (auto run : runLengths (held))
            ASSERT_EQ (run, c.holdLength) << c.bits << " bits";
    }
}

TEST (BitcrushModule, OneBitGivesOnlyMinusOneZeroAndOne)
{
    BitcrushModule module;
    module.setSeed (5);
    module.setBit (1.0f);
    module.setMix (100.0f);
    prepareAt (module, 48000.0, 1);

    std::set<float> values;
    const auto noise = makeSignal (Signal::fullScaleNoise, 1, 5000, 48000.0);
    for (int i = 0; i < noise.getNumSamples(); ++i)
    {
        // The factor 1.5 drives the input past full scale, so the test also covers values that
        // must be brought back to -1 or 1.
        const auto out = step (module, 1.5f * noise.getSample (0, i));
        values.insert (module.getHeldSample (0));
        ASSERT_NEAR (out, module.getHeldSample (0), 1.0e-6f);
    }
    // Comparing whole sets demands that all three values occur, not merely that no other does.
    EXPECT_EQ (values, (std::set<float> { -1.0f, 0.0f, 1.0f }));

    // Signs flipping between captures show the five-sample hold.
    std::vector<float> held;
    for (int i = 0; i < 100; ++i)
    {
        // Captures lie five samples apart, an odd distance, so the sign flips from one to the
        // next: sample 0 is +0.9, sample 5 is -0.9, sample 10 is +0.9. With an even hold length
        // each capture would see the same sign and no run would end.
        step (module, (i % 2 == 0 ? 0.9f : -0.9f));
        held.push_back (module.getHeldSample (0));
    }
    for (auto run : runLengths (held))
        EXPECT_EQ (run, 5);
}

TEST (BitcrushModule, SixteenBitsOnlyAppliesTheGains)
{
    BitcrushModule module;
    module.setBit (16.0f);
    module.setMix (100.0f);
    prepareAt (module, 48000.0, 1);
    const auto noise = makeSignal (Signal::fullScaleNoise, 1, 1000, 48000.0);
    // Exact equality: at 16 bits and unit gains not even a rounding error may be added.
    for (int i = 0; i < noise.getNumSamples(); ++i)
        ASSERT_EQ (step (module, noise.getSample (0, i)), noise.getSample (0, i));

    module.setInput (6.0f);
    module.setOutput (-3.0f);
    // Input and output gain are both given in decibels and multiply, here to a net +3 dB.
    EXPECT_FLOAT_EQ (step (module, 0.25f), 0.25f * gainOf (6.0f) * gainOf (-3.0f));
}

TEST (BitcrushModule, StereoChannelsHoldSeparatelyInStep)
{
    BitcrushModule module;
    module.setSeed (9);
    module.setBit (8.0f);
    module.setMix (100.0f);
    prepareAt (module);

    std::set<float> leftValues;
    for (int i = 0; i < 100; ++i)
    {
        // Each channel is stepped once per frame. A counter shared by both would advance twice per
        // frame, and a shared held value would let the left channel's sawtooth overwrite the right
        // channel's 0.5.
        step (module, sawtooth (i), 0);
        step (module, 0.5f, 1);
        leftValues.insert (module.getHeldSample (0));
        ASSERT_EQ (module.getHeldSample (1), 0.5f);
        ASSERT_EQ (module.getCounter (0), module.getCounter (1));
    }
    // A hold of three captures samples 0, 3, 6 and so on up to 99, which makes 34 captures, enough
    // to show that the left channel keeps moving while the right stays put.
    EXPECT_GT (leftValues.size(), 30u);
}

TEST (BitcrushModule, MixZeroAppliesGainsAndLeavesTheHoldAlone)
{
    BitcrushModule module;
    module.setBit (8.0f);
    module.setMix (0.0f);
    module.setInput (-6.0f);
    module.setOutput (12.0f);
    prepareAt (module, 48000.0, 1);

    // Mix 0 skips the crushing but not the gains, unlike the lo-fi module, which at mix 0 returns
    // its input untouched.
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ (step (module, sawtooth (i)), sawtooth (i) * gainOf (-6.0f) * gainOf (12.0f));
    EXPECT_EQ (module.getCounter (0), 0);
}

// ---------------------------------------------------------------------------
// Lo-fi
// ---------------------------------------------------------------------------

TEST (LofiModule, HoldLengthFollowsTheDegrade)
{
    struct Case
    {
        float degrade;
        int holdLength, samplesPerCapture;
    };
    // The hold length counts the repeats after a capture, so a new value comes every holdLength +
    // 1 samples: at degrade 100 one capture and 19 repeats make 20. Up to degrade 1 there are no
    // repeats.
    const Case cases[] { { 0.0f, 0, 1 }, { 1.0f, 0, 1 }, { 2.0f, 1, 2 }, { 50.0f, 2, 3 }, { 100.0f, 19, 20 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (lofiHoldLength (c.degrade), c.holdLength) << "degrade " << c.degrade;

        LofiModule module;
        module.setDegrade (c.degrade);
        module.setMix (100.0f);
        prepareAt (module, 48000.0, 1);
        std::vector<float> out;
        for (int i = 0; i < 400; ++i)
            out.push_back (step (module, sawtooth (i)));
        for (auto run : runLengths (out))
            ASSERT_EQ (run, c.samplesPerCapture) << "degrade " << c.degrade;
    }
}

TEST (LofiModule, HoldRunsOnThroughAReset)
{
    LofiModule module;
    module.setDegrade (50.0f);
    module.setMix (100.0f);
    prepareAt (module, 48000.0, 1);

    // The first sample is captured and, at degrade 50, repeated twice. Those repeats must still
    // come out after reset() and prepare(), and only the fourth sample, 0.3, is captured again.
    EXPECT_EQ (step (module, 0.5f), 0.5f);
    module.reset();
    module.prepare ({ 48000.0, 512, 1 });
    EXPECT_EQ (step (module, 0.1f), 0.5f);
    EXPECT_EQ (step (module, 0.2f), 0.5f);
    EXPECT_EQ (step (module, 0.3f), 0.3f);
}

TEST (LofiModule, MixBlendsRawInputWithTheHeldGainedValue)
{
    LofiModule module;
    module.setDegrade (100.0f);
    module.setMix (50.0f);
    module.setInput (6.0f);
    module.setOutput (-6.0f);
    prepareAt (module, 48000.0, 1);

    // The dry half is the raw input without the input gain, while the held half carries it; the
    // output gain then scales the sum. On the second sample the dry part is already -0.2, but the
    // held part still comes from 0.4.
    const auto in = gainOf (6.0f), out = gainOf (-6.0f);
    EXPECT_FLOAT_EQ (step (module, 0.4f), (0.5f * 0.4f + 0.5f * 0.4f * in) * out);
    EXPECT_FLOAT_EQ (step (module, -0.2f), (0.5f * -0.2f + 0.5f * 0.4f * in) * out);

    module.setMix (0.0f);
    EXPECT_EQ (step (module, 0.3f), 0.3f); // off: no gains, no hold step
    // The capture sets the counter to 19 and the second sample takes it to 18. The sample
    // processed at mix 0 must leave it there.
    EXPECT_EQ (module.getHoldCounter (0), 18);
}

TEST (LofiModule, RunsOnTheFirstTwoChannelsOnly)
{
    LofiModule module;
    module.setDegrade (100.0f);
    module.setMix (100.0f);
    module.setOutput (6.0f);
    prepareAt (module, 48000.0, 4);
    // The stream has four channels, but the module prepares for two. Channel 2 comes back
    // unchanged, while channel 1 shows the 6 dB output gain.
    EXPECT_EQ (module.getPreparedChannels(), 2);
    EXPECT_EQ (step (module, 0.3f, 2), 0.3f);
    EXPECT_NE (step (module, 0.3f, 1), 0.3f);
}

// ---------------------------------------------------------------------------
// Vinyl
// ---------------------------------------------------------------------------

namespace
{
// Renders silence, so the result is the noise alone. Age and its range end are set equal to keep
// the age from sweeping. The samples are interleaved, with the channels of a frame stepped in
// turn.
std::vector<float> renderVinyl (juce::int64 seed, float age, int frames, int channels = 2)
{
    VinylModule module;
    module.setSeed (seed);
    module.setAge (age);
    module.setAgeRange (age);
    module.setMix (100.0f);
    module.setFollow (1);
    prepareAt (module, 48000.0, channels);
    std::vector<float> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back (step (module, 0.0f, c, noRamps));
    return out;
}
} // namespace

TEST (VinylModule, SameSeedGivesTheSameNoise)
{
    EXPECT_EQ (renderVinyl (42, 80.0f, 2000), renderVinyl (42, 80.0f, 2000));
    EXPECT_NE (renderVinyl (42, 80.0f, 2000), renderVinyl (43, 80.0f, 2000));
}

TEST (VinylModule, BothChannelsOfAFrameShareOneNoisePair)
{
    // The twin has the same seed but is asked for noise directly, once per frame. If the module
    // drew a fresh pair for its right channel, the two generators would drift apart within the
    // first frame.
    VinylModule module, twin;
    for (auto* m : { &module, &twin })
    {
        m->setSeed (7);
        m->setAge (100.0f);
        m->setAgeRange (100.0f);
        m->setMix (100.0f);
        m->setFollow (1);
        prepareAt (*m);
    }
    for (int i = 0; i < 3000; ++i)
    {
        float left = 0.0f, right = 0.0f;
        // Written as a product so that the float matches to the last bit; the noise depends on
        // this fraction, and another way of forming it could round differently.
        twin.addVinylNoise (100.0f * 0.01f, left, right); // the age fraction as the module forms it
        // Equal up to the blend's rounding at mix 100.
        ASSERT_FLOAT_EQ (step (module, 0.0f, 0, noRamps), limitTo (left, -1.0f, 1.0f)) << "frame " << i;
        ASSERT_FLOAT_EQ (step (module, 0.0f, 1, noRamps), limitTo (right, -1.0f, 1.0f)) << "frame " << i;
    }
}

TEST (VinylModule, AgeZeroPassesThroughApartFromTheRamps)
{
    struct Case
    {
        const char* name;
        int follow, sliceLength, refreshLength;
    };
    // The three cases cover the slice ramp, the refresh-period ramp, and the condition that turns
    // the latter off. With age 0 there is no noise, so any difference from the input has to come
    // from the ramps.
    const Case cases[] {
        { "stutter: every slice ramped in and out", 0, 4800, 12000 },
        { "refresh: period ramped, its end faded twice", 1, 4800, 12000 },
        { "refresh no longer than the slice: no ramp", 1, 4800, 4800 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VinylModule module;
        module.setAge (0.0f);
        module.setAgeRange (0.0f);
        module.setMix (100.0f);
        module.setMixRange (100.0f);
        module.setFollow (c.follow);
        prepareAt (module);
        const auto& fades = module.getFadeHandler();
        ASSERT_EQ (fades.getFadeLength(), 480);

        const auto input = makeSignal (Signal::sine440, 2, c.refreshLength, 48000.0);
        for (int counter = 0; counter < c.refreshLength; ++counter)
        {
            // Positions start again at 0 with each slice: counter 10000 gives (10000 - 4800) %
            // 4800 = 400. A period of 12000 holds two full slices and a half one, which ends at
            // position 2399 without reaching its fade-out.
            const auto slicePosition = counter < c.sliceLength ? counter : (counter - c.sliceLength) % c.sliceLength;
            const Positions at { slicePosition, c.sliceLength, counter, c.refreshLength };
            // Stays at 1 in the third case, where the refresh period equals the slice.
            float ramp = 1.0f;
            if (c.follow == 0)
                ramp = fades.edgeGain (slicePosition, c.sliceLength);
            else if (c.refreshLength > c.sliceLength)
                ramp = fades.edgeGain (counter, c.refreshLength) * fades.endGain (counter, c.refreshLength);
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto x = input.getSample (ch, counter);
                ASSERT_NEAR (step (module, x, ch, at), x * ramp, 1.0e-6f) << "position " << counter;
            }
        }
    }
}

TEST (VinylModule, CrackleRateFollowsAge)
{
    for (auto age : { 0.0f, 25.0f, 50.0f, 100.0f })
    {
        VinylModule module;
        module.setSeed (11);
        prepareAt (module);
        int clicks = 0;
        constexpr int frames = 48000;
        for (int i = 0; i < frames; ++i)
        {
            float left = 0.0f, right = 0.0f;
            module.addVinylNoise (age / 100.0f, left, right);
            // The two sides are counted separately, which gives 96000 chances in all. At age 50
            // the expected share is 0.18 x 0.5 = 0.09, give or take 0.006.
            clicks += (module.getLastCrackle()[0] > 0.0f) + (module.getLastCrackle()[1] > 0.0f);
        }
        EXPECT_NEAR ((double) clicks / (2.0 * frames), 0.18 * age / 100.0, 0.006) << "age " << age;
    }
}

TEST (VinylModule, CracklesComeFromTheSeededGeneratorsFifthAndSixthDrawOfEachFrame)
{
    // Each frame takes eight draws of a juce::Random: two rumble rates, two
    // rumble targets, the two crackles, the two hisses. Renders made with a
    // seed repeat only while that order and that generator stay.
    constexpr juce::int64 seed = 1234567;
    VinylModule module;
    module.setSeed (seed);
    prepareAt (module);
    juce::Random reference (seed);
    // Keeps the low 31 bits of a draw and divides by 2 to the power of 31, working in double
    // before the final rounding to float. Results are compared exactly below, so the same steps
    // have to be followed here.
    const auto fraction31 = [&reference] { return (float) ((double) ((juce::uint32) reference.nextInt() & 0x7fffffffu) / 2147483648.0); };

    int crackles = 0;
    for (int frame = 0; frame < 5000; ++frame)
    {
        float left = 0.0f, right = 0.0f;
        module.addVinylNoise (1.0f, left, right);
        // Passes over the rumble draws; the next two belong to the crackles.
        for (int skipped = 0; skipped < 4; ++skipped)
            reference.nextInt();
        for (size_t side = 0; side < 2; ++side)
        {
            const auto draw = fraction31();
            // A draw under 0.18 is a click, and dividing by 0.18 stretches it back over the range
            // from 0 to 1: a draw of 0.09 gives a click of 0.5. Other draws give silence.
            const auto expected = draw < 0.18f ? draw / 0.18f : 0.0f;
            ASSERT_EQ (module.getLastCrackle()[side], expected) << "frame " << frame << ", side " << side;
            crackles += expected > 0.0f;
        }
        // The hiss draws have to be consumed too. Otherwise the reference would be two draws
        // behind from the second frame on.
        reference.nextInt();
        reference.nextInt();
    }
    // At a rate of 0.18, the 10000 draws should give about 1800 clicks. The lower bound makes sure
    // that the equality above wasn't merely comparing zeros.
    EXPECT_GT (crackles, 1000);
}

TEST (VinylModule, ChunkLoopMatchesSampleBySampleThroughBadInputAndMixDropouts)
{
    struct Case
    {
        const char* name;
        float mixFrom, mixTo, ageFrom, ageTo;
        int follow, channels;
    };
    // A mix running from -30 to 30 crosses zero halfway, so the processing switches from dry to
    // active in mid-slice. Both ways of running must switch at the same sample, or their random
    // sequences would no longer agree.
    const Case cases[] { { "steady", 60.0f, 60.0f, 80.0f, 80.0f, 0, 2 },
                         { "mix and age sweeping", 40.0f, 100.0f, 10.0f, 100.0f, 0, 2 },
                         { "dry for half the slice", -30.0f, 30.0f, 80.0f, 80.0f, 0, 2 },
                         { "following the refresh period", 60.0f, 100.0f, 80.0f, 80.0f, 1, 2 },
                         { "following nothing", 60.0f, 60.0f, 80.0f, 80.0f, 2, 2 },
                         { "one channel", 60.0f, 60.0f, 80.0f, 80.0f, 0, 1 },
                         { "three channels", -30.0f, 30.0f, 80.0f, 80.0f, 0, 3 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<VinylModule> (
            [&] (VinylModule& m) {
                // A fixed seed is essential: two runs can only be compared if they draw the same
                // noise.
                m.setSeed (1234);
                m.setFollow (c.follow);
                m.setAge (c.ageFrom), m.setAgeRange (c.ageTo);
                m.setMix (c.mixFrom), m.setMixRange (c.mixTo);
                m.setInput (3.0f), m.setOutput (-2.0f);
            },
            input, 2400, c.channels))
            << c.name;
    }
}

TEST (VinylModule, LimitsItsOutputOnlyInStereo)
{
    for (int channels : { 1, 2 })
    {
        VinylModule module;
        module.setAge (0.0f);
        module.setAgeRange (0.0f);
        module.setMix (100.0f);
        module.setFollow (1);
        prepareAt (module, 48000.0, channels);
        // Age 0 and no ramps leave 2.5 untouched, so the limit alone decides the result: 1 when
        // prepared for two channels, 2.5 when prepared for one.
        EXPECT_EQ (step (module, 2.5f, 0, noRamps), channels == 2 ? 1.0f : 2.5f);
    }
}

TEST (VinylModule, MixZeroAppliesGainsAndLeavesTheGeneratorsAlone)
{
    VinylModule paused, fresh;
    for (auto* m : { &paused, &fresh })
    {
        m->setSeed (21);
        m->setAge (90.0f);
        m->setFollow (1);
        prepareAt (*m);
    }
    paused.setMix (0.0f);
    paused.setInput (6.0f);
    // Alternating the channel makes 50 complete frames. If any of them drew noise, `paused` would
    // be ahead of `fresh` in the comparison below.
    for (int i = 0; i < 100; ++i)
        EXPECT_FLOAT_EQ (step (paused, 0.1f, i % 2, noRamps), 0.1f * gainOf (6.0f));

    // The input gain goes back to 0 dB, so the two modules differ only in the steps made at mix 0.
    paused.setMix (100.0f);
    paused.setInput (0.0f);
    fresh.setMix (100.0f);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (step (paused, 0.0f, i % 2, noRamps), step (fresh, 0.0f, i % 2, noRamps));
}

// ---------------------------------------------------------------------------
// All three
// ---------------------------------------------------------------------------

TEST (LofiModules, SurviveEveryRateBlockSizeAndInput)
{
    // The bit depth sweeps from 1 to 16, so the hold length changes during processing, and 24 dB
    // at both input and output pushes the levels hard.
    expectModuleSurvivesTorture<BitcrushModule> ([] (BitcrushModule& m) {
        m.setSeed (1);
        m.setBit (1.0f);
        m.setBitRange (16.0f);
        m.setMix (100.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
    });
    // Sweeps the degrade downwards, from the longest hold to none.
    expectModuleSurvivesTorture<LofiModule> ([] (LofiModule& m) {
        m.setDegrade (100.0f);
        m.setDegradeRange (0.0f);
        m.setMix (100.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
    });
    expectModuleSurvivesTorture<VinylModule> ([] (VinylModule& m) {
        m.setSeed (1);
        m.setAge (100.0f);
        m.setMix (100.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
    });
    // Complements the run above: the age rises from 0, so the noise grows from nothing, and the
    // ramps follow the refresh period.
    expectModuleSurvivesTorture<VinylModule> ([] (VinylModule& m) {
        m.setSeed (2);
        m.setAge (0.0f);
        m.setAgeRange (100.0f);
        m.setMix (100.0f);
        m.setFollow (1);
    }, { 0.2, 1.0e5f, 1 });
}

TEST (LofiModules, LoudInputStaysFinite)
{
    BitcrushModule bitcrusher;
    LofiModule lofi;
    VinylModule vinyl;
    bitcrusher.setBit (4.0f);
    lofi.setDegrade (60.0f);
    vinyl.setAge (100.0f);
    // Mix and input gain are set through the common base; the settings that differ in name and
    // meaning were made on the concrete types before.
    for (auto* module : std::initializer_list<ModuleBase*> { &bitcrusher, &lofi, &vinyl })
    {
        module->setMix (100.0f);
        module->setInput (24.0f);
    }
    prepareAt (bitcrusher);
    prepareAt (lofi);
    prepareAt (vinyl);
    for (int i = 0; i < 4000; ++i)
        for (int c = 0; c < 2; ++c)
        {
            // With 24 dB of input gain the modules see about 1.6e7. The signs go plus, minus,
            // minus, so the input doesn't simply alternate.
            const auto s = (i % 3 == 0 ? 1.0e6f : -1.0e6f);
            ASSERT_LE (std::abs (step (bitcrusher, s, c)), 1.0f);
            // The lo-fi module is only required to stay finite; the bitcrusher and the stereo
            // vinyl also have to stay within -1 and 1.
            ASSERT_TRUE (std::isfinite (step (lofi, s, c)));
            ASSERT_LE (std::abs (step (vinyl, s, c, noRamps)), 1.0f);
        }
}

TEST (LofiModules, BlockSizeDoesNotChangeTheOutput)
{
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 4800, 48000.0);
    // The three modules run in a chain, each fed the previous one's output, so a difference in an
    // early one would carry on to the end. A block size of 7 doesn't divide 4800 and leaves a last
    // block of 5 samples. Seeds are set in each render, so the noise starts alike for each block
    // size.
    expectBlockSizeInvariant ([&input] (int blockSize) {
        auto out = renderModule<BitcrushModule> ([] (BitcrushModule& m) { m.setSeed (4); m.setBit (3.0f); m.setBitRange (14.0f); m.setMix (80.0f); },
                                                 input, 48000.0, blockSize);
        out = renderModule<LofiModule> ([] (LofiModule& m) { m.setDegrade (30.0f); m.setDegradeRange (95.0f); m.setMix (70.0f); },
                                        out, 48000.0, blockSize);
        return renderModule<VinylModule> ([] (VinylModule& m) { m.setSeed (4); m.setAge (60.0f); m.setMix (90.0f); },
                                          out, 48000.0, blockSize);
    }, { 1, 7, 64, 512 });
}

TEST (LofiModules, BlockSizeDoesNotChangeTheEngineOutput)
{
    const auto configure = [] (PlayingProcessor& p) {
        p.set (bitcrusherBitID, 6.0f);
        p.set (bitcrusherMixID, 60.0f);
        p.set (lofiDegradeID, 70.0f);
        p.set (lofiMixID, 50.0f);
        p.set (vinylAgeID, 90.0f);
        p.set (vinylMixID, 80.0f);
        auto& engine = p.processor->stutterModule;
        // The random modules inside the engine are seeded as well; otherwise two renders would
        // differ by their noise, whatever the block size.
        engine.bitcrusher.setSeed (8);
        engine.vinyl.setSeed (8);
    };
    const auto input = makeSignal (Signal::sine440, 2, 44100 / 2, 44100.0);
    // Half a second is 22050 samples, which neither 64 nor 512 divides, so the final block is a
    // short one in both cases.
    expectBlockSizeInvariant ([&] (int blockSize) { return renderProcessor (configure, input, 44100.0, blockSize); }, { 1, 64, 512 });

    // The modules really run: the output departs from the engine's own.
    const auto shaped = renderProcessor (configure, input, 44100.0, 512);
    auto plain = renderProcessor ([] (PlayingProcessor&) {}, input, 44100.0, 512);
    // Inverting the plain render and adding the shaped one leaves their difference. A peak above
    // 0.05 rules out that the invariance holds merely because the modules were switched off.
    plain.applyGain (-1.0f);
    for (int c = 0; c < 2; ++c)
        plain.addFrom (c, 0, shaped, c, 0, shaped.getNumSamples());
    EXPECT_GT (peakOf (plain), 0.05f);
}
