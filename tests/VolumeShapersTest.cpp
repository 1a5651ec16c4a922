// Gate, sidechain and fade: worked numbers, edge ramps, the sidechain's
// smoothers and Follow hand-over, and the torture runs.

#include "engine/FadeHandler.h"
#include "engine/modules/Fade.h"
#include "engine/modules/Gate.h"
#include "engine/modules/Sidechain.h"
#include "parameters/Parameters.h"
#include "support/AudioChecks.h"
#include "support/ChunkStepping.h"
#include "support/SampleStepping.h"

#include <thread>

namespace
{
using namespace tamborel;
using namespace tamborel::test;


/** Processes one sample of a channel in the middle of a long slice (no edge ramps, progress 0). */
template <typename Module>
float processSteady (Module& module, float sample, int channel = 0)
{
    // Both position and length pairs are zero. The sidechain's shape gain is unity without a
    // length, so what its tests see through this helper is the volume and the mix alone.
    return module.process (sample, channel, 0, 0, 0, 0);
}
} // namespace

// ---------------------------------------------------------------------------
// FadeHandler
// ---------------------------------------------------------------------------

TEST (FadeHandler, RampLengthIsTenMilliseconds)
{
    struct Case
    {
        double sampleRate;
        int fadeLength;
    };
    // The length is a hundredth of the rate with the fraction dropped: 22050 Hz gives 220.5 and so
    // 220. It is held at one sample or more, which is why 50 Hz (half a sample) and a rate of 0
    // both give 1.
    for (const auto& c : { Case { 44100.0, 441 }, Case { 48000.0, 480 }, Case { 22050.0, 220 }, Case { 192000.0, 1920 },
                           Case { 50.0, 1 }, Case { 0.0, 1 } })
    {
        FadeHandler handler;
        handler.prepare (c.sampleRate);
        EXPECT_EQ (handler.getFadeLength(), c.fadeLength) << c.sampleRate;
    }
}

TEST (FadeHandler, FifteenMillisecondSliceAtFortyEightKilohertz)
{
    // 720 samples with a 480-sample ramp: the two ramps overlap between 241 and 479.
    FadeHandler handler;
    handler.prepare (48000.0);
    const auto sine = [] (int position) { return std::sin ((float) position / 480.0f * juce::MathConstants<float>::halfPi); };
    // The closing ramp starts 480 samples before the end, at 240, where its cosine is 1. It would
    // reach zero at 720, one past the last sample, so sample 719 still carries a small gain of
    // about 0.003.
    const auto cosine = [] (int position) { return std::cos ((float) (position - 240) / 480.0f * juce::MathConstants<float>::halfPi); };

    struct Case
    {
        int position;
        float stutter; // edgeGain alone
        float refresh; // edgeGain x endGain
    };
    // While the opening ramp lasts, edgeGain returns the sine alone, even where the closing ramp
    // has begun; the closing ramp enters the overlap through endGain. From 480 on edgeGain itself
    // returns the cosine, so multiplying by endGain squares it.
    const Case cases[] = {
        { 0, 0.0f, 0.0f },
        { 120, sine (120), sine (120) },
        { 240, sine (240), sine (240) },         // last sample of the sine ramp alone
        { 241, sine (241), sine (241) * cosine (241) },
        { 479, sine (479), sine (479) * cosine (479) },
        { 480, cosine (480), cosine (480) * cosine (480) }, // cos(pi/4): 0.7071, squared 0.5
        { 600, cosine (600), cosine (600) * cosine (600) },
        { 719, cosine (719), cosine (719) * cosine (719) },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (handler.edgeGain (c.position, 720), c.stutter, 1.0e-6f) << c.position;
        EXPECT_NEAR (handler.edgeGain (c.position, 720) * handler.endGain (c.position, 720), c.refresh, 1.0e-6f) << c.position;
    }
    EXPECT_NEAR (handler.edgeGain (480, 720), 0.70710678f, 1.0e-6f);
    EXPECT_NEAR (handler.edgeGain (480, 720) * handler.endGain (480, 720), 0.5f, 1.0e-6f);

    // A long slice is untouched between its ramps; the end of a ramp never turns negative.
    EXPECT_EQ (handler.edgeGain (5000, 48000), 1.0f);
    EXPECT_EQ (handler.endGain (100, 48000), 1.0f);
    // Position 720 is one past the slice. There the cosine of a float half pi comes out near
    // -4.4e-8 instead of zero, which would flip the sign of a sample if it were let through.
    EXPECT_GE (handler.endGain (720, 720), 0.0f);
}

// ---------------------------------------------------------------------------
// Gate
// ---------------------------------------------------------------------------

TEST (Gate, CoefficientsFollowTheTimeConstantAndStayBelowTheCap)
{
    struct Case
    {
        float sampleRate, milliseconds, expected;
    };
    // The coefficient is exp (-1 / samples), with the time constant in samples: 0.1 ms at 48 kHz
    // is 4.8 samples. Ten seconds at 44.1 kHz would be 441000 samples and a coefficient of about
    // 0.999998, so the cap of 0.999 takes over.
    const Case cases[] = {
        { 48000.0f, 0.1f, std::exp (-1.0f / 4.8f) },
        { 48000.0f, 0.01f, std::exp (-1.0f / 4.8f) }, // below 0.1 ms counts as 0.1 ms
        { 48000.0f, 10.0f, std::exp (-1.0f / 480.0f) },
        { 44100.0f, 0.5f, std::exp (-1.0f / 22.05f) },
        { 44100.0f, 10000.0f, 0.999f },
        { 192000.0f, 10000.0f, 0.999f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (gateCoefficient (c.sampleRate, c.milliseconds), c.expected) << c.sampleRate << " Hz, " << c.milliseconds << " ms";
}

TEST (Gate, OpensOnlyAboveTheThreshold)
{
    struct Case
    {
        float threshold, level;
        bool open;
    };
    const Case cases[] = {
        { 0.0f, 1.0f, false },   // 0 dB against 0 dB: equal counts as closed
        { -0.01f, 1.0f, true },
        { -6.03f, 0.5f, true },  // 0.5 is -6.0206 dB
        { -6.01f, 0.5f, false },
        { -80.0f, 1.0e-9f, false }, // below 1e-8 reads as -100 dB
        { -80.0f, 2.0e-4f, true },  // -74 dB
    };
    for (const auto& c : cases)
    {
        GateModule gate;
        gate.setThreshold (c.threshold);
        // With the range end equal to the value the threshold stands still. A different end makes
        // it sweep, and the level would then be compared with a moving limit.
        gate.setThresholdRange (c.threshold);
        gate.setMix (100.0f);
        gate.setMixRange (100.0f);
        prepareAt (gate, 48000.0);
        float out = 0.0f;
        // 100 ms at 48 kHz. The attack is left at the module's default, which has to be short
        // enough for the envelope to come within 1e-5 of 1 in this time, about 11.5 time
        // constants.
        for (int i = 0; i < 4800; ++i)
            out = processSteady (gate, c.level);
        // An open envelope settles within float rounding of 1.
        EXPECT_NEAR (gate.getEnvelope (0), c.open ? 1.0f : 0.0f, 1.0e-5f) << c.threshold << " dB at " << c.level;
        // The tolerance scales with the level. A fixed 1e-5 would accept an open gate for the 1e-9
        // input, whose output is smaller than that either way.
        EXPECT_NEAR (out, c.open ? c.level : 0.0f, 1.0e-5f * c.level);
    }
}

TEST (Gate, SteadyThresholdOpensAtExactlyTheMagnitudeTheLevelsGive)
{
    // A steady threshold is decided against one opening magnitude instead of a
    // logarithm per sample: the magnitude must be the very first float whose
    // level lies above the threshold, and the module must open there, not a
    // float earlier or later.
    const float thresholds[] = { -100.0f, -80.0f, -60.5f, -41.3f, -30.0f, -12.345f, -6.0206f, -0.01f, 0.0f };
    // The fixed seed repeats the same magnitudes on every run, so a failure can be reproduced.
    juce::Random random (7);
    for (const auto threshold : thresholds)
    {
        const auto opening = gateOpeningMagnitude (threshold);
        // The neighbouring float toward zero. Together the next checks prove that opening is the
        // first float above the threshold: opening itself lies above it, this one does not.
        const auto below = std::nextafter (opening, 0.0f);
        ASSERT_TRUE (hasOpeningMagnitude (threshold));
        EXPECT_LT (threshold, gateLevel (opening)) << threshold;
        EXPECT_FALSE (threshold < gateLevel (below)) << threshold;

        // Magnitudes a few floats around the boundary and spread over the whole range.
        auto probe = below;
        for (int step = 0; step < 64; ++step)
        {
            // The first 32 steps walk up one float at a time, and for a threshold under 0 dB the
            // first of them lands on opening itself. The other 32 are spread evenly in dB from
            // 1e-12 up to just under 1e4.
            const auto magnitude = step < 32 ? (probe = std::nextafter (probe, 1.0f)) : std::pow (10.0f, random.nextFloat() * 16.0f - 12.0f);
            EXPECT_EQ (magnitude >= opening, threshold < gateLevel (magnitude)) << threshold << " dB at " << magnitude;
        }

        // The module keeps its threshold within -80 .. 0 dB.
        for (const auto magnitude : { below, opening })
        {
            // The module would raise -100 dB to -80 dB and then open at another magnitude than the
            // one computed above, so this threshold is checked through the free functions alone.
            if (threshold < -80.0f)
                break;
            GateModule gate;
            gate.setThreshold (threshold);
            gate.setThresholdRange (threshold);
            gate.setMix (100.0f);
            gate.setMixRange (100.0f);
            // The shortest attack makes one sample enough to tell: with a time constant of 4.8
            // samples a single open sample lifts the envelope from 0 to about 0.19.
            gate.setAttack (0.1f);
            gate.setAttackRange (0.1f);
            prepareAt (gate, 48000.0);
            processSteady (gate, magnitude);
            EXPECT_EQ (gate.getEnvelope (0) > 0.0f, magnitude == opening) << threshold << " dB at " << magnitude;
        }
    }
    // Neither threshold has a boundary to find. NaN compares false with every level, so nothing
    // would open the gate; at -100.5 dB even silence, which reads as -100 dB, already lies above
    // the threshold.
    EXPECT_FALSE (hasOpeningMagnitude (std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (hasOpeningMagnitude (-100.5f));
}

TEST (Gate, AttackAndReleaseMatchTheirTimeConstants)
{
    // One time constant takes the envelope 63.2 % of the way: 10 ms attack = 480
    // samples at 48 kHz. The 0.999 cap on the coefficient bounds every time
    // constant to 1000 samples, so a 50 ms release acts as 20.8 ms here.
    GateModule gate;
    gate.setThreshold (-40.0f);
    gate.setThresholdRange (-40.0f);
    gate.setAttack (10.0f);
    gate.setAttackRange (10.0f);
    gate.setRelease (50.0f);
    gate.setReleaseRange (50.0f);
    gate.setMix (100.0f);
    gate.setMixRange (100.0f);
    prepareAt (gate, 48000.0);

    const auto oneTimeConstant = 1.0f - std::exp (-1.0f);
    int attackSamples = 0;
    // The count limit ends the loop if the envelope stalls, so a broken attack fails the check
    // below instead of hanging the run.
    while (gate.getEnvelope (0) < oneTimeConstant && attackSamples < 48000)
    {
        processSteady (gate, 1.0f);
        ++attackSamples;
    }
    EXPECT_NEAR (attackSamples, 480, 1);

    // Another 48000 samples, 100 time constants of the 480-sample attack, bring the envelope to
    // practically 1. The release count below needs that start, since it measures the fall from 1
    // to 1/e, about 0.368.
    for (int i = 0; i < 48000; ++i)
        processSteady (gate, 1.0f);
    int releaseSamples = 0;
    while (gate.getEnvelope (0) > std::exp (-1.0f) && releaseSamples < 96000)
    {
        processSteady (gate, 0.001f); // -60 dB, below the threshold
        ++releaseSamples;
    }
    // A coefficient of 0.999 needs ln (1/e) / ln (0.999), about 999.5 steps, to fall to 1/e, hence
    // 1000. Without the cap 50 ms would take 2400 samples.
    EXPECT_NEAR (releaseSamples, 1000, 1);
}

TEST (Gate, MixZeroLeavesSampleAndEnvelopeAlone)
{
    GateModule gate;
    gate.setThreshold (-60.0f);
    gate.setMix (100.0f);
    gate.setMixRange (100.0f);
    prepareAt (gate, 44100.0);
    for (int i = 0; i < 100; ++i)
        processSteady (gate, 0.5f);
    // The envelope has to be above zero here, or the comparison at the end could not tell a frozen
    // envelope from one that was never opened.
    const auto envelope = gate.getEnvelope (0);
    ASSERT_GT (envelope, 0.0f);

    gate.setMix (0.0f);
    gate.setMixRange (0.0f);
    // 12 dB would multiply a sample by about 4, so the exact comparisons below also show that the
    // input gain is skipped at mix 0.
    gate.setInput (12.0f);
    for (float sample : { 0.25f, -0.75f, 0.0f, 3.0f })
        EXPECT_EQ (processSteady (gate, sample), sample);
    EXPECT_EQ (gate.getEnvelope (0), envelope);
}

TEST (Gate, ThirdChannelPassesUnchanged)
{
    GateModule gate;
    // At 0 dB each of the samples below counts as closed, so a third channel that went through the
    // gate would come out silent, as channel 0 does.
    gate.setThreshold (0.0f);
    gate.setThresholdRange (0.0f);
    gate.setMix (100.0f);
    gate.setMixRange (100.0f);
    prepareAt (gate, 44100.0, 3);
    for (float sample : { 0.5f, -0.25f, 0.99f })
    {
        EXPECT_EQ (processSteady (gate, sample, 2), sample);
        EXPECT_EQ (processSteady (gate, sample, 0), 0.0f); // closed
    }
}

TEST (Gate, ThirdChannelPassesTheEngineChain)
{
    PlayingProcessor playing (44100.0, 512, 2);
    playing.set (gateThresholdID, 0.0f);
    playing.set (gateMixID, 100.0f);
    auto& engine = playing.processor->stutterModule;
    // An inactive gate would also pass channel 2 unchanged, for the wrong reason, so the module's
    // place in the chain is settled first.
    ASSERT_TRUE (engine.isModuleActive (gateModule));
    for (float sample : { 0.5f, -0.25f })
    {
        // The chain is called directly because the processor is set up for two channels, while the
        // channel index under test is 2. Channel 0 in the next line shows that the gate is closed
        // at the same moment.
        EXPECT_EQ (engine._processFXChain (2, 0, 4410, 0, 11025, 0, sample), sample);
        EXPECT_EQ (engine._processFXChain (0, 0, 4410, 0, 11025, 0, sample), 0.0f);
    }
}

// ---------------------------------------------------------------------------
// Sidechain
// ---------------------------------------------------------------------------

class SidechainFixture : public testing::Test
{
protected:
    // A volume of 0 dB and a full mix leave the shape curve as the gain under test. Preparing is
    // left to each test, because values set before it are at rest at once while a mix set after it
    // ramps.
    void SetUp() override
    {
        sidechain.setVol (0.0f);
        sidechain.setVolRange (0.0f);
        sidechain.setMix (100.0f);
        sidechain.setMixRange (100.0f);
    }

    SidechainModule sidechain;
};

TEST_F (SidechainFixture, PositionMapsOntoTheOneSecondCurve)
{
    sidechain.setShape (3.0f);
    prepareAt (sidechain, 44100.0);
    const auto* curve = sidechain.getShapeBuffer (3).getReadPointer (0);
    const auto between = [curve] (int i0, int i1, float fraction) { return (1.0f - fraction) * curve[i0] + fraction * curve[i1]; };

    struct Case
    {
        int position, length;
        float expected;
    };
    // The curve has 44100 points, so the read position is position x 44100 / length. Sample 1 of
    // 88200 gives 0.5, halfway between points 0 and 1; 300 of 4410 gives 3000. Sample 88199 gives
    // 44099.5, whose upper neighbour is point 0 again.
    const Case cases[] = {
        { 0, 88200, curve[0] },
        { 1, 88200, between (0, 1, 0.5f) },             // two seconds: each shape sample spans two
        { 44100, 88200, curve[22050] },
        { 88199, 88200, between (44099, 0, 0.5f) },     // the last index wraps to the first
        { 88200 + 44100, 88200, curve[22050] },         // positions wrap by the length
        { 100, 22050, curve[200] },                     // half a second: squeezed
        { 300, 4410, curve[3000] },
        { 5, 0, 1.0f },                                 // no length: unity
    };
    for (const auto& c : cases)
        EXPECT_NEAR (sidechain.shapeGain (3, c.position, c.length), c.expected, 2.0e-4f) << c.position << " of " << c.length;

    // The processed sample carries that gain in the middle of the slice.
    EXPECT_NEAR (sidechain.process (1.0f, 0, 44100, 88200, 44100, 88200), curve[22050], 1.0e-6f);
}

TEST_F (SidechainFixture, EveryShapeSlotIsUsed)
{
    prepareAt (sidechain, 44100.0);
    for (int slot = 0; slot < SidechainModule::numShapes; ++slot)
    {
        // The shape is changed after preparing and must act on the very next sample; unlike the
        // mix it has no ramp to wait for.
        sidechain.setShape ((float) slot);
        // With a length of one second the read position equals the sample position, so no
        // interpolation is involved. Sample 4410 also lies well past the 441-sample opening ramp.
        const auto expected = sidechain.getShapeBuffer (slot).getSample (0, 4410); // 100 ms in
        EXPECT_NEAR (sidechain.process (1.0f, 0, 4410, 44100, 4410, 44100), expected, 1.0e-6f) << slot;
    }
}

TEST_F (SidechainFixture, MixFadesInOverFiftyMilliseconds)
{
    // With the volume at -60.1 dB the wet side is silent, so the output is 1 - mix.
    sidechain.setVol (-60.1f);
    sidechain.setVolRange (-60.1f);
    sidechain.setMix (0.0f);
    sidechain.setMixRange (0.0f);
    prepareAt (sidechain, 48000.0);
    EXPECT_EQ (processSteady (sidechain, 1.0f), 1.0f);

    // Set after preparing, so the mix starts to ramp from the 0 it rests at instead of jumping.
    sidechain.setMix (100.0f);
    sidechain.setMixRange (100.0f);
    std::vector<float> out;
    // 50 ms at 48 kHz are 2400 calls. The 100 further ones show that the mix stays at its target
    // and does not run past it.
    for (int call = 1; call <= 2500; ++call)
        out.push_back (processSteady (sidechain, 1.0f));

    struct Case
    {
        int call;
        float expected;
    };
    // Call n returns 1 - n / 2400, because the first call already takes a step: call 600 gives
    // 0.75, and call 2400 reaches 0.
    for (const auto& c : { Case { 1, 1.0f - 1.0f / 2400.0f }, Case { 600, 0.75f }, Case { 1200, 0.5f }, Case { 2399, 1.0f / 2400.0f },
                           Case { 2400, 0.0f }, Case { 2500, 0.0f } })
        EXPECT_NEAR (out[(size_t) c.call - 1], c.expected, 1.0e-4f) << "call " << c.call;
}

TEST_F (SidechainFixture, StereoStepsTheSmoothersTwicePerFrame)
{
    // With the wet side silent, neither the shape curve nor the edge ramps can show in the output.
    // What is left is the dry part, 1 - mix.
    sidechain.setVol (-60.1f);
    sidechain.setVolRange (-60.1f);
    sidechain.setMix (0.0f);
    sidechain.setMixRange (0.0f);
    prepareAt (sidechain, 48000.0);
    sidechain.setMix (100.0f);
    sidechain.setMixRange (100.0f);

    auto block = makeSignal (Signal::dc, 2, 1300, 48000.0);
    // Scales the constant signal to exactly 1, so that each output sample can be read directly as
    // the gain it received.
    block.applyGain (1.0f / block.getSample (0, 0));
    ChainClock clock { 48000, 96000, 0 };
    processModule (sidechain, block, clock);
    // Frame k: channel 0 sees step 2k + 1, channel 1 step 2k + 2; done after 1200 frames (25 ms).
    EXPECT_NEAR (block.getSample (0, 0), 1.0f - 1.0f / 2400.0f, 1.0e-5f);
    EXPECT_NEAR (block.getSample (1, 0), 1.0f - 2.0f / 2400.0f, 1.0e-5f);
    EXPECT_NEAR (block.getSample (0, 600), 1.0f - 1201.0f / 2400.0f, 1.0e-4f);
    // Frame 1199 on channel 1 is step 2 x 1199 + 2 = 2400, the last of the ramp, so the result is
    // exactly zero and not merely close to it.
    EXPECT_EQ (block.getSample (1, 1199), 0.0f);
    EXPECT_EQ (block.getSample (0, 1250), 0.0f);
}

TEST_F (SidechainFixture, SilentVolumeSilencesTheWetSide)
{
    // -60.1 dB stands for silence here, not for its arithmetic gain of about 0.00099: that would
    // leave 0.0008 of the 0.8 input, while the test demands exact zeros.
    sidechain.setVol (-60.1f);
    sidechain.setVolRange (-60.1f);
    prepareAt (sidechain, 44100.0);
    for (int position : { 0, 1000, 20000 })
        EXPECT_EQ (sidechain.process (0.8f, 0, position, 44100, position, 44100), 0.0f);
}

TEST_F (SidechainFixture, RefreshFollowSquaresTheClosingRamp)
{
    sidechain.setFollowMode (1);
    prepareAt (sidechain, 48000.0);
    const auto& ramps = sidechain.getFadeHandler();
    const int period = 48000;
    // The ramps are 480 samples long, so 100 lies in the opening one, 24000 between them, and
    // 47700 and 47999 in the closing one, which starts at 47520.
    for (int position : { 100, 24000, 47700, 47999 })
    {
        const auto expected = sidechain.shapeGain (0, position, period) * ramps.edgeGain (position, period) * ramps.endGain (position, period);
        // The slice pair is made to disagree with the period on purpose: position 47700 is 180 of
        // 720 in its slice. A gain taken from the slice would therefore miss the expected value.
        EXPECT_NEAR (sidechain.process (1.0f, 0, position % 720, 720, position, period), expected, 1.0e-6f) << position;
    }
    // 47820 is 300 samples into the closing ramp. The cosine there is about 0.556, and its square,
    // about 0.309, is the gain at the end of a period.
    const auto cosine = std::cos (300.0f / 480.0f * juce::MathConstants<float>::halfPi);
    EXPECT_NEAR (ramps.edgeGain (47820, period) * ramps.endGain (47820, period), cosine * cosine, 1.0e-6f);
}

TEST_F (SidechainFixture, FollowChangeIsCarriedOutByTheAudioThread)
{
    sidechain.setVol (-60.1f);
    sidechain.setVolRange (-60.1f);
    sidechain.setMix (0.0f);
    sidechain.setMixRange (0.0f);
    prepareAt (sidechain, 48000.0);
    sidechain.setMix (100.0f);
    sidechain.setMixRange (100.0f);
    // 100 of the ramp's 2400 steps leave the mix near 4.2 on its scale of 0 to 100, clearly
    // between its ends, so both a halt and a jump would be noticed.
    for (int i = 0; i < 100; ++i)
        processSteady (sidechain, 1.0f);
    const auto midRamp = sidechain.getSmoothed();
    ASSERT_TRUE (sidechain.isSmoothing());

    // The same Follow choice again asks for nothing.
    sidechain.setFollowMode (0);
    // Follow starts at 0, so this request changes nothing. A reset here would cut off the mix ramp
    // that is under way.
    EXPECT_FALSE (sidechain.isResetPending());

    // Another thread switches Follow: the ramp in progress is left alone...
    std::thread transfer ([this] { sidechain.setFollowMode (1); });
    // Joining first makes the other thread's work complete and visible, so the checks that follow
    // see a settled request and do not depend on timing.
    transfer.join();
    // The switch leaves a request behind and does not touch the smoothers, which belong to the
    // thread that calls process().
    EXPECT_TRUE (sidechain.isResetPending());
    EXPECT_EQ (sidechain.getSmoothed().mix, midRamp.mix);
    EXPECT_TRUE (sidechain.isSmoothing());

    // ...until the next sample, which starts from every setting at rest.
    EXPECT_EQ (sidechain.process (1.0f, 0, 10, 4800, 10, 48000), 0.0f);
    // That one call has used up the request. Its output was 0 because the mix jumped straight to
    // 100 while the volume was silent; a continued ramp would have left about 0.96 of the dry
    // sample.
    EXPECT_FALSE (sidechain.isResetPending());
    EXPECT_FALSE (sidechain.isSmoothing());
    EXPECT_EQ (sidechain.getSmoothed().mix, 100.0f);
    EXPECT_EQ (sidechain.getFollow(), 1);
}

TEST_F (SidechainFixture, FollowChangesRacingTheAudioThreadStayClean)
{
    prepareAt (sidechain, 48000.0);
    std::atomic<bool> running { true };
    std::thread transfer ([&] {
        // Alternates between both Follow choices as fast as the thread can run, so requests arrive
        // at arbitrary points while the noise is processed.
        for (int i = 0; running.load(); ++i)
            sidechain.setFollowMode (i % 2);
    });
    auto block = makeSignal (Signal::fullScaleNoise, 2, 48000, 48000.0);
    auto clock = ChainClock::forRate (48000.0);
    processModule (sidechain, block, clock);
    running.store (false);
    // The thread holds references to locals and to the fixture, so it has to end before they do.
    // Checks that can leave the test early belong after this line: destroying a thread that is
    // still joinable terminates the program.
    transfer.join();
    EXPECT_TRUE (allFinite (block));
    // The volume stays at 0 dB, so full-scale noise must not come out louder, whichever Follow
    // choice a sample ran under.
    EXPECT_LE (peakOf (block), 1.0f);
}

// ---------------------------------------------------------------------------
// Fade
// ---------------------------------------------------------------------------

TEST (Fade, CurvesReshapeTheProgress)
{
    struct Case
    {
        int curve;
        std::array<float, 5> expected; // at 0, .25, .5, .75, 1
    };
    // Curve 0 is the straight line, curve 1 the square (0.25 gives 0.0625) and curve 2 half a
    // cosine wave, (1 - cos (pi x p)) / 2, which gives 0.1464 at a quarter. All three share the
    // ends 0 and 1, so a change of curve does not move the start or end level.
    const Case cases[] = {
        { 0, { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } },
        { 1, { 0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f } },
        { 2, { 0.0f, 0.14644661f, 0.5f, 0.85355339f, 1.0f } },
    };
    const float progress[] = { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f };
    for (const auto& c : cases)
        for (size_t k = 0; k < 5; ++k)
            EXPECT_NEAR (fadeCurveProgress (c.curve, progress[k]), c.expected[k], 1.0e-6f) << "curve " << c.curve << " at " << progress[k];
}

TEST (Fade, RisesFromSilenceAcrossTheSlice)
{
    FadeModule fade;
    // The volume is the level at the start of the slice and its range value the level at the end,
    // so the fade runs from silence up to 0 dB.
    fade.setVol (-60.1f);
    fade.setVolRange (0.0f);
    fade.setMix (100.0f);
    fade.setMixRange (100.0f);
    fade.setCurve (0.0f);
    prepareAt (fade, 48000.0);

    // Linear: the level in dB rises linearly, away from the 10 ms edges.
    const int slice = 48000;
    struct Case
    {
        float curve;
        int position;
        float expectedDb;
    };
    // The curve bends the progress before the level is interpolated in dB. Curve 1 turns half the
    // slice into 0.25, so three quarters of the -60.1 dB remain, about -45.1 dB.
    const Case cases[] = {
        { 0.0f, 12000, -60.1f * 0.75f },
        { 0.0f, 24000, -60.1f * 0.5f },
        { 0.0f, 36000, -60.1f * 0.25f },
        { 2.0f, 12000, -60.1f * (1.0f - 0.14644661f) }, // S-curve: slow at the start
        { 2.0f, 24000, -60.1f * 0.5f },
        { 1.0f, 24000, -60.1f * 0.75f },
    };
    for (const auto& c : cases)
    {
        fade.setCurve (c.curve);
        // The period is twice the slice, so progress wrongly taken from the period would be half
        // as large: 0.25 instead of 0.5 at sample 24000.
        const auto out = fade.process (1.0f, 0, c.position, slice, c.position, slice * 2);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (out), c.expectedDb, 0.01f) << c.curve << " at " << c.position;
    }
    fade.setCurve (0.0f);
    // The first sample has to be exactly zero: the opening ramp starts there with a gain of 0.
    EXPECT_EQ (fade.process (1.0f, 0, 0, slice, 0, slice * 2), 0.0f);
}

TEST (Fade, EqualVolumesMakeTheCurveIrrelevant)
{
    FadeModule fade;
    fade.setVol (-12.0f);
    fade.setVolRange (-12.0f);
    fade.setMix (100.0f);
    fade.setMixRange (100.0f);
    prepareAt (fade, 44100.0);
    for (float curve : { 0.0f, 1.0f, 2.0f })
    {
        fade.setCurve (curve);
        // Start and end are both -12 dB, so any progress gives the same gain of about 0.251.
        // Sample 20000 is far from both edge ramps, which would otherwise lower it.
        EXPECT_NEAR (fade.process (1.0f, 0, 20000, 44100, 20000, 88200), decibelGain (-12.0f), 1.0e-6f);
    }
}

TEST (Fade, NeedsASliceAndAPeriod)
{
    FadeModule fade;
    fade.setVol (-60.1f);
    fade.setMix (100.0f);
    // 6 dB would roughly double the sample, so getting 0.5 back shows that a zero slice or a zero
    // period skips the gains as well as the fade.
    fade.setInput (6.0f);
    prepareAt (fade, 44100.0);
    EXPECT_EQ (fade.process (0.5f, 0, 10, 0, 10, 100), 0.5f);
    EXPECT_EQ (fade.process (0.5f, 0, 10, 100, 10, 0), 0.5f);
}

// ---------------------------------------------------------------------------
// All three: torture, channel independence, mix 0, the whole engine
// ---------------------------------------------------------------------------

TEST (VolumeShapers, SurviveExtremeSettings)
{
    // Attack and release sweep in opposite directions between 0.1 ms and 10 s, so the coefficients
    // cover their whole span, cap included, while the threshold crosses its full range.
    expectModuleSurvivesTorture<GateModule> ([] (GateModule& m) {
        m.setThreshold (-80.0f);
        m.setThresholdRange (0.0f);
        m.setAttack (0.1f);
        m.setAttackRange (10000.0f);
        m.setRelease (10000.0f);
        m.setReleaseRange (0.1f);
        m.setMix (100.0f);
        m.setInput (24.0f);
        m.setInputRange (-60.0f);
        m.setOutput (24.0f);
        m.setOutputRange (24.0f);
        m.setFollow (1);
    });
    expectModuleSurvivesTorture<SidechainModule> ([] (SidechainModule& m) {
        m.setVol (0.0f);
        m.setVolRange (-60.1f);
        m.setMix (100.0f);
        m.setMixRange (0.0f);
        m.setShape (6.0f);
        m.setInput (24.0f);
        m.setInputRange (-24.0f);
        m.setOutput (24.0f);
        m.setOutputRange (24.0f);
        // The Follow switch only leaves a request that the next processed sample carries out, so
        // this run also starts with a pending reset.
        m.setFollowMode (1);
    });
    expectModuleSurvivesTorture<FadeModule> ([] (FadeModule& m) {
        m.setVol (-60.1f);
        m.setVolRange (0.0f);
        m.setMix (100.0f);
        m.setCurve (2.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
        m.setOutputRange (-24.0f);
    });
}

TEST (VolumeShapers, ChannelOneNeverDisturbsChannelZero)
{
    expectChannelsIndependent<GateModule> ([] (GateModule& m) {
        m.setThreshold (-20.0f);
        m.setThresholdRange (-20.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
    });
    // Both channels step the same mix smoother. Equal ends keep the mix from sweeping; a moving
    // mix would take a different course on channel 0 once channel 1 also steps it.
    expectChannelsIndependent<SidechainModule> ([] (SidechainModule& m) {
        m.setMix (80.0f);
        m.setMixRange (80.0f);
        m.setShape (2.0f);
    });
    expectChannelsIndependent<FadeModule> ([] (FadeModule& m) {
        m.setVol (-30.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
    });
}

TEST (VolumeShapers, MixZeroIsTheirOffCase)
{
    // Gate and sidechain pass the sample as it came; the fade still applies its gains.
    expectMixZeroGives<GateModule> ([] (GateModule& m) { m.setThreshold (0.0f); }, 6.0f, -3.0f, false);
    expectMixZeroGives<SidechainModule> ([] (SidechainModule& m) { m.setVol (-60.1f); }, 6.0f, -3.0f, false);
    // The last argument is true for the fade alone, as the module that still applies its gains at
    // mix 0.
    expectMixZeroGives<FadeModule> ([] (FadeModule& m) { m.setVol (-60.1f); }, 6.0f, -3.0f, true);
}

TEST (VolumeShapers, EngineOutputDoesNotDependOnBlockSize)
{
    // One signal serves all the block sizes, so a difference between two renders can come from the
    // splitting alone.
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 30000, 44100.0);
    expectBlockSizeInvariant ([&] (int blockSize) {
        return renderProcessor ([] (PlayingProcessor& p) {
            // With sync off the free times apply: 90 ms are 3969 samples and 250 ms are 11025. The
            // 30000 samples thus hold two full periods and part of a third, and a block of 4096 is
            // longer than a slice, so slice borders fall inside blocks.
            p.set (stutterSyncID, 0.0f);
            p.set (stutterTimeFreeID, 90.0f);
            p.set (refreshSyncID, 0.0f);
            p.set (refreshTimeFreeID, 250.0f);
            p.set (gateThresholdID, -20.0f);
            p.set (gateThresholdRangeID, -40.0f);
            p.set (gateMixID, 80.0f);
            p.set (sidechainMixID, 90.0f);
            p.set (sidechainMixRangeID, 30.0f);
            p.set (sidechainShapeID, 5.0f);
            p.set (sidechainFollowID, 1.0f);
            p.set (fadeVolID, -40.0f);
            p.set (fadeMixID, 70.0f);
            p.set (fadeCurveID, 1.0f);
        },
                                input, 44100.0, blockSize);
    },
                              { 1, 7, 64, 512, 4096 });
}

TEST (Gate, ChunkLoopMatchesSampleBySampleThroughBadInputAndMixDropouts)
{
    // Steady: the threshold decided by its opening magnitude; sweeping: by each
    // level, with the mix passing through zero at the start of every slice.
    const auto input = noiseWithBadSamples (3, 6000);
    for (const auto sweeping : { false, true })
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<GateModule> (
            [sweeping] (GateModule& gate) {
                gate.setThreshold (-20.0f);
                gate.setThresholdRange (sweeping ? -2.0f : -20.0f);
                // "Steady" refers to the threshold: the mix still moves from 70 to 100 there. In
                // the sweeping run it starts at 0, the value at which the gate leaves its envelope
                // alone, so both loops must agree on when that happens.
                gate.setMix (sweeping ? 0.0f : 70.0f);
                gate.setMixRange (100.0f);
                gate.setAttack (0.5f);
                gate.setAttackRange (sweeping ? 20.0f : 0.5f);
            },
            input))
            << (sweeping ? "sweeping" : "steady");
}

// The sidechain's and the fade's chunk loops take shortcuts while nothing or
// only the mix sweeps; whichever settings move, they must give what process()
// gives, through bad samples, mixes that reach zero and odd channel counts.
TEST (VolumeShapers, ChunkLoopsMatchSampleBySampleWhateverSweeps)
{
    struct Case
    {
        const char* name;
        float mixFrom, mixTo, volFrom, volTo, inputFrom, inputTo;
        int follow, curveOrShape, channels;
    };
    // Each row moves a different set of values, so that each shortcut and the full calculation get
    // a turn. The dry row holds the mix at 0 throughout, and the last row adds a third channel.
    const Case cases[] { { "steady", 60.0f, 60.0f, -20.0f, -20.0f, 3.0f, 3.0f, 0, 2, 2 },
                         { "steady and dry", 0.0f, 0.0f, -20.0f, -20.0f, 3.0f, 3.0f, 0, 2, 2 },
                         { "mix sweeping", 40.0f, 100.0f, -20.0f, -20.0f, 0.0f, 0.0f, 0, 2, 2 },
                         { "mix from zero", 0.0f, 100.0f, -60.1f, -60.1f, -6.0f, -6.0f, 0, 1, 2 },
                         { "mix and volume sweeping", 30.0f, 90.0f, -40.0f, 0.0f, 0.0f, 0.0f, 0, 2, 2 },
                         { "gains sweeping", 70.0f, 70.0f, -12.0f, -12.0f, 12.0f, -12.0f, 0, 0, 2 },
                         { "mix sweeping over the period", 100.0f, 20.0f, -30.0f, -30.0f, 0.0f, 0.0f, 1, 5, 2 },
                         { "mix sweeping, three channels", 50.0f, 80.0f, -10.0f, -10.0f, 6.0f, 6.0f, 0, 2, 3 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        const auto setShared = [&c] (auto& m) {
            m.setMix (c.mixFrom), m.setMixRange (c.mixTo);
            m.setVol (c.volFrom), m.setVolRange (c.volTo);
            m.setInput (c.inputFrom), m.setInputRange (c.inputTo);
            // The output range is the input range negated and swapped. A constant input of 3 dB is
            // cancelled by -3 dB, but in the "gains sweeping" row both gains run from 12 to -12 dB
            // and add up to a sweep from 24 to -24 dB.
            m.setOutput (-c.inputTo), m.setOutputRange (-c.inputFrom);
        };
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<SidechainModule> (
            [&] (SidechainModule& m) {
                setShared (m);
                m.setFollowMode (c.follow);
                m.setShape ((float) c.curveOrShape);
            },
            input, 2400, c.channels))
            << "sidechain, " << c.name;
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<FadeModule> (
            [&] (FadeModule& m) {
                setShared (m);
                m.setFollow (c.follow);
                // The fade's curves end at 2 while the sidechain's shapes go further, so the shape
                // 5 of the period row becomes curve 2 here.
                m.setCurve ((float) std::min (c.curveOrShape, 2));
            },
            input, 2400, c.channels))
            << "fade, " << c.name;
    }
}
