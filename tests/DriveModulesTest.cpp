// Saturation, distortion and exciter: their shaping curves by table, the
// designs' worked numbers, behaviour at the mix and gain edges, and survival at
// every rate, block size and input level.

#include "engine/modules/Distort.h"
#include "engine/modules/Excite.h"
#include "engine/modules/Saturate.h"
#include "support/AudioChecks.h"
#include "support/ChunkStepping.h"
#include "support/SampleStepping.h"

#include <bit>
#include <cfloat>
#include <cstdint>

using namespace tamborel;
using namespace tamborel::test;

namespace
{
/** Coefficients of a biquad keep both poles inside the unit circle. */
bool isStable (const BiquadDesign& design)
{
    // design[3] is the leading denominator coefficient, and dividing by it lets the test work
    // whatever the scale of the design. The two inequalities are the stability triangle of z² +
    // a1·z + a2: with a2 = 0.5, a1 must lie strictly between -1.5 and 1.5. A NaN in either ratio
    // makes a comparison false, so such a design counts as unstable.
    const auto a1 = design[4] / design[3], a2 = design[5] / design[3];
    return std::abs (a2) < 1.0f && std::abs (a1) < 1.0f + a2;
}
} // namespace

// ---------------------------------------------------------------------------
// Shaping curves
// ---------------------------------------------------------------------------

TEST (SaturateCurve, MatchesWorkedValues)
{
    struct Case
    {
        float input, drive, warmth, envelope, expected;
    };
    // The zero-drive rows fit 0.8 + 0.2 * tanh ((|x| - 0.8) / 0.2) above the limit, with the sign
    // put back: 1.0 gives 0.8 + 0.2 * tanh (1) = 0.9523188 and 2.0 gives 0.8 + 0.2 * tanh (6) =
    // 0.9999975. Each negative input whose positive twin is listed must give the same magnitude,
    // so the curve has to stay odd there.
    const Case cases[] {
        // Drive 0, warmth 0: only the soft limit above 0.8 acts.
        { 0.1f, 0.0f, 0.0f, 0.0f, 0.1f },
        { 0.5f, 0.0f, 0.0f, 0.0f, 0.5f },
        { 1.0f, 0.0f, 0.0f, 0.0f, 0.9523188f },
        { -1.0f, 0.0f, 0.0f, 0.0f, -0.9523188f },
        { 2.0f, 0.0f, 0.0f, 0.0f, 0.9999975f },
        { -3.0f, 0.0f, 0.0f, 0.0f, -1.0f },
        { 0.1f, 0.5f, 0.0f, 0.0f, 0.1344259f },
        { 0.5f, 0.5f, 0.0f, 0.0f, 0.5356550f },
        { 1.0f, 0.5f, 0.0f, 0.0f, 0.7274738f },
        { -1.0f, 0.5f, 0.0f, 0.0f, -0.7274738f },
        { 2.0f, 0.5f, 0.0f, 0.0f, 0.9338644f },
        { -3.0f, 0.5f, 0.0f, 0.0f, -0.9891359f },
        // Full drive: the tanh stage alone reaches at most 1 / 2.5.
        { 0.1f, 1.0f, 0.0f, 0.0f, 0.1834045f },
        { 0.5f, 1.0f, 0.0f, 0.0f, 0.4f },
        { -3.0f, 1.0f, 0.0f, 0.0f, -0.4f },
        // Warmth grows the magnitude; a full envelope eases the drive to 0.7.
        { 0.5f, 0.5f, 1.0f, 0.0f, 0.5619022f },
        { 0.3f, 0.0f, 1.0f, 0.0f, 0.3075240f },
        { 0.5f, 1.0f, 0.0f, 1.0f, 0.4914634f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (saturateShape (c.input, c.drive, c.warmth, c.envelope), c.expected, 2.0e-6f)
            << "input " << c.input << " drive " << c.drive << " warmth " << c.warmth << " envelope " << c.envelope;
}

TEST (DistortCurve, FoldsBeyondTheThreshold)
{
    struct Case
    {
        float input, threshold, expected;
    };
    // The rows follow from a = |input| - threshold, cut into whole steps of one threshold. The
    // remainder is taken off the threshold, and an odd number of steps flips the sign. For 1.7 at
    // 0.5, a = 1.2 is two steps and 0.2 over, giving 0.5 - 0.2 = 0.3. For 2.0 at 0.8, a = 1.2 is
    // one step and 0.4 over, giving 0.4 flipped to -0.4.
    const Case cases[] {
        { 1.2f, 0.5f, -0.3f }, // a = 0.7, one step (odd): flipped
        { -1.2f, 0.5f, 0.3f },
        { 1.7f, 0.5f, 0.3f }, // two steps (even): not flipped
        { 0.4f, 0.5f, 0.4f }, // below the threshold: unchanged
        { 1.0f, 0.8f, 0.6f },
        { 2.0f, 0.8f, -0.4f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (distortFold (c.input, c.threshold), c.expected, 1.0e-6f) << "input " << c.input << " threshold " << c.threshold;
}

TEST (DistortCurve, MatchesWorkedValues)
{
    struct Case
    {
        float input, drive, expected;
    };
    // The gate row fits a cubic fade: 0.005 is half the gate level, and 0.005 * 0.5³ = 0.000625.
    // At full drive, 0.9 becomes 11.7, which is 22 steps and 0.2 past the 0.5 threshold, so it
    // folds to +0.3. That is the mirror of the -0.3 reached from 1.2 / 13, which is why both rows
    // show 0.2247060 with opposite signs. A change to the fold therefore moves many of these
    // values at once.
    const Case cases[] {
        // Drive 0: gate below 0.01, knee from 0.3, fold from 0.8.
        { 0.005f, 0.0f, 0.000625f },
        { 0.05f, 0.0f, 0.05f },
        { 0.2f, 0.0f, 0.2f },
        { 0.45f, 0.0f, 0.3158290f },
        { 0.9f, 0.0f, 0.3691732f },
        { -0.3f, 0.0f, -0.3f },
        { 0.005f, 0.5f, 0.0297627f },
        { 0.05f, 0.5f, 0.3099506f },
        { 0.2f, 0.5f, -0.4615607f },
        { 0.45f, 0.5f, -0.0852956f },
        { 0.9f, 0.5f, 0.1723532f },
        { -0.3f, 0.5f, -0.4606293f },
        // Full drive: 13 x the input, folded at 0.5; 1.2 / 13 folds to -0.3 first.
        { 1.2f / 13.0f, 1.0f, -0.2247060f },
        { 0.005f, 1.0f, 0.0456513f },
        { 0.05f, 1.0f, 0.2682589f },
        { 0.2f, 1.0f, 0.3145685f },
        { 0.45f, 1.0f, 0.1068551f },
        { 0.9f, 1.0f, 0.2247060f },
        { -0.3f, 1.0f, -0.0705506f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (distortShape (c.input, c.drive), c.expected, 2.0e-5f) << "input " << c.input << " drive " << c.drive;
}

TEST (ExciteCurve, DefaultAmountGivesTheWorkedHarmonic)
{
    // Amount 50 stands for 16 dB, and 10^(16 / 20) = 10^0.8, so the drive is about 12.62. The
    // harmonic for 0.1 is then 0.5 * tanh (1.262) = 0.4258.
    EXPECT_EQ (exciterDrive (50.0f), 2.0f * std::pow (10.0f, 0.8f));
    EXPECT_NEAR (exciteHarmonics (0.1f, 50.0f), 0.4258f, 1.0e-4f);

    struct Case
    {
        float amount, driveDecibels;
    };
    // The decibels run in a straight line, 4 + 0.24 * amount: 25 gives 10 and 100 gives 28. The
    // last two rows lie outside 0 to 100 and must be held at the ends instead of extrapolated.
    const Case cases[] { { 0.0f, 4.0f }, { 25.0f, 10.0f }, { 50.0f, 16.0f }, { 100.0f, 28.0f }, { -10.0f, 4.0f }, { 150.0f, 28.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (exciterDrive (c.amount), 2.0f * gainOf (c.driveDecibels), 1.0e-4f) << "amount " << c.amount;
}

TEST (DriveCurves, TanhShortcutGivesTheLibrarysFloats)
{
    // The shaper before the bitcrusher answers tanh as +-1 from tanhUnitFrom on
    // without calling the library: the library must agree there and not a
    // float earlier, or the shortcut would change the sound.
    const auto below = std::nextafter (tanhUnitFrom, 0.0f);
    // Both signs are checked one float inside the limit. If the library already returned 1 here,
    // the limit would sit later than it needs to.
    EXPECT_LT (std::tanh (below), 1.0f);
    EXPECT_GT (std::tanh (-below), -1.0f);

    // The list covers both zeros, the floats on either side of the limit, and magnitudes up to
    // infinity. The fixed seed below gives the same random probes on each run, spread from -12 to
    // 12 so that they fall on both sides of the limit.
    std::vector<float> probes { 0.0f, -0.0f, below, tanhUnitFrom, std::nextafter (tanhUnitFrom, 20.0f), 22.0f, 1.0e6f, FLT_MAX,
                                std::numeric_limits<float>::infinity() };
    juce::Random random (11);
    for (int i = 0; i < 4000; ++i)
        probes.push_back (random.nextFloat() * 24.0f - 12.0f);
    // Bits are compared because an ordinary float comparison treats 0.0 and -0.0 as equal and
    // would miss a lost sign.
    for (const auto magnitude : probes)
        for (const auto x : { magnitude, -magnitude })
            EXPECT_EQ (std::bit_cast<std::uint32_t> (unitTailTanh (x)), std::bit_cast<std::uint32_t> (std::tanh (x))) << x;
    // NaN is tested apart from the probes, since its bit pattern need not match between two ways
    // of computing it. The shortcut's range test must let it through as NaN and not answer 1 or
    // -1.
    EXPECT_TRUE (std::isnan (unitTailTanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (DriveCurves, StayBoundedForAnyInput)
{
    // Infinity is the hard case for a fold, because infinity minus infinity and the remainder of
    // infinity are both NaN. FLT_MAX overflows to infinity as soon as it meets a gain above 1.
    const float inputs[] { 1.0e6f, -1.0e6f, 1.0e30f, -1.0e30f, FLT_MAX, -FLT_MAX, INFINITY, -INFINITY };
    for (auto input : inputs)
        for (auto drive : { 0.0f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (juce::String (input) + " at drive " + juce::String (drive));
            // An envelope of 1.0e6 lies far outside the 0 to 1 that a full-scale signal produces,
            // so the easing of the drive must hold up there as well.
            for (auto warmth : { 0.0f, 1.0f })
                for (auto envelope : { 0.0f, 1.0f, 1.0e6f })
                {
                    const auto y = saturateShape (input, drive, warmth, envelope);
                    EXPECT_TRUE (std::isfinite (y));
                    EXPECT_LE (std::abs (y), 1.0f);
                }
            const auto u = distortShape (input, drive);
            EXPECT_TRUE (std::isfinite (u));
            EXPECT_LE (std::abs (u), 2.82f); // 1.5 plus the odd-harmonic stage at its largest
            // The exciter takes its amount in percent, hence the factor 100. Its output is half a
            // tanh, which sets the bound of 0.5.
            EXPECT_LE (std::abs (exciteHarmonics (input, drive * 100.0f)), 0.5f);
        }
}

// ---------------------------------------------------------------------------
// Modules
// ---------------------------------------------------------------------------

TEST (DriveModules, MixZeroLeavesTheSampleAloneExceptTheExcitersGains)
{
    SaturateModule saturation;
    DistortModule distortion;
    ExciteModule exciter;
    // Mix is a percentage, and 0.0005 is not quite zero, so this also pins that such a tiny mix
    // takes the dry path. The gains of +12 and -6 dB would show at once if saturation or
    // distortion applied them there.
    for (auto* gains : std::initializer_list<ModuleBase*> { &saturation, &distortion, &exciter })
    {
        gains->setMix (0.0005f);
        gains->setInput (12.0f);
        gains->setOutput (-6.0f);
    }
    saturation.setDrive (100.0f);
    distortion.setDrive (100.0f);
    prepareAt (saturation);
    prepareAt (distortion);
    prepareAt (exciter);

    for (auto s : { 0.25f, -0.8f, 3.0f })
    {
        // Exact equality is intended: the dry path must hand back the same float. The exciter
        // still applies both gains, about 1.995 in total, so 0.25 leaves as roughly 0.499; its
        // check allows a few units of rounding.
        EXPECT_EQ (step (saturation, s), s);
        EXPECT_EQ (step (distortion, s), s);
        EXPECT_FLOAT_EQ (step (exciter, s), s * gainOf (12.0f) * gainOf (-6.0f));
    }
    EXPECT_EQ (saturation.getEnvelope (0), 0.0f); // no envelope step either
}

// Drive is not set here, so the expected values also depend on its default being zero. The 3 dB is
// a fixed gain of about 1.4125 after the shaper: 0.5 leaves as about 0.706.
TEST (SaturateModule, AtDriveAndWarmthZeroOnlySoftLimitsAndAdds3dB)
{
    SaturateModule module;
    module.setWarmth (0.0f);
    module.setMix (100.0f);
    prepareAt (module);

    struct Case
    {
        float input, shaped;
    };
    for (const Case c : { Case { 0.5f, 0.5f }, Case { 1.0f, 0.9523188f }, Case { -1.0f, -0.9523188f }, Case { 0.2f, 0.2f } })
        EXPECT_NEAR (step (module, c.input), c.shaped * gainOf (3.0f), 1.0e-5f) << "input " << c.input;
}

TEST (SaturateModule, EnvelopeRisesWithAThousandSampleTimeConstant)
{
    SaturateModule module;
    module.setWarmth (0.0f);
    module.setDrive (50.0f);
    module.setMix (100.0f);
    prepareAt (module);

    for (int i = 0; i < 1000; ++i)
        step (module, 1.0f);
    // A one-pole follower that moves 0.001 of the remaining distance per sample reaches 1 -
    // 0.999^n on a constant 1. After 1000 samples that is about 0.632, and after the further 20000
    // below, the gap to 1 is far smaller than the tolerance.
    EXPECT_NEAR (module.getEnvelope (0), 1.0f - std::pow (0.999f, 1000.0f), 1.0e-3f);
    EXPECT_EQ (module.getEnvelope (1), 0.0f); // the other channel keeps its own

    for (int i = 0; i < 20000; ++i)
        step (module, 1.0f);
    EXPECT_NEAR (module.getEnvelope (0), 1.0f, 1.0e-3f);
}

// The envelope feeds back into itself, so one stored NaN or infinity would spoil the samples that
// follow. The output for the bad sample itself is not checked, only the ordinary samples after it
// and the envelope. One module takes all four values in turn, so anything left behind by one would
// carry into the next.
TEST (SaturateModule, NonFiniteInputLeavesNoLastingTrace)
{
    SaturateModule module;
    module.setDrive (80.0f);
    module.setMix (100.0f);
    prepareAt (module);

    for (auto bad : { INFINITY, -INFINITY, NAN, FLT_MAX })
    {
        step (module, bad);
        for (int i = 0; i < 64; ++i)
            EXPECT_TRUE (std::isfinite (step (module, 0.5f)));
        EXPECT_TRUE (std::isfinite (module.getEnvelope (0)));
    }
}

TEST (DistortModule, ToneDesignsMatchTheirCorners)
{
    struct Case
    {
        float tone;
        float highPassHz, peakHz, peakGain, lowPassHz;
    };
    // Each tone setting moves the three filters together along straight lines. At 50 the high-pass
    // sits at 80 + 0.5 * 400 = 280 Hz and the peak passes through 0 dB, a gain of 1. The low-pass
    // runs the other way, from 12 kHz down to 4 kHz as tone rises.
    const Case cases[] {
        { 0.0f, 80.0f, 500.0f, gainOf (-6.0f), 12000.0f },
        { 100.0f, 480.0f, 3500.0f, gainOf (6.0f), 4000.0f },
        { 50.0f, 280.0f, 2000.0f, 1.0f, 8000.0f },
    };
    for (const auto& c : cases)
    {
        DistortModule module;
        module.setTone (c.tone);
        prepareAt (module);
        // High-pass Q 1.2 and low-pass Q 0.5 have those gains at their corners.
        EXPECT_NEAR (module.getHighPass().magnitudeAt (c.highPassHz, 48000.0), 1.2, 1.0e-3) << "tone " << c.tone;
        EXPECT_NEAR (module.getPeak().magnitudeAt (c.peakHz, 48000.0), c.peakGain, 1.0e-3) << "tone " << c.tone;
        EXPECT_NEAR (module.getLowPass().magnitudeAt (c.lowPassHz, 48000.0), 0.5, 1.0e-3) << "tone " << c.tone;
    }
}

TEST (DistortModule, ToneLowPassStaysBelowNyquistAtLowRates)
{
    DistortModule module;
    module.setTone (0.0f);
    module.setDrive (100.0f);
    module.setMix (100.0f);
    prepareAt (module, 22050.0);

    // The limit is 0.45 of the sample rate, here 9922.5 Hz instead of the 12 kHz that tone 0 asks
    // for, since Nyquist is 11025 Hz. The response is evaluated at 22050 Hz, so the tone filter is
    // designed for the module's own rate and not for the oversampled one.
    EXPECT_TRUE (isStable (module.getLowPass().getDesign()));
    EXPECT_NEAR (module.getLowPass().magnitudeAt (22050.0 * 0.45, 22050.0), 0.5, 1.0e-3);

    // An unguarded 12 kHz design at this rate grows past 1e30 within a few hundred samples.
    const auto noise = makeSignal (Signal::fullScaleNoise, 1, 22050, 22050.0);
    // The peak is gathered over a full second of noise, because an unstable filter needs time to
    // grow. The bound of 10 is loose on purpose of level: it separates ordinary output from
    // runaway growth.
    float peak = 0.0f;
    for (int i = 0; i < noise.getNumSamples(); ++i)
        peak = std::max (peak, std::abs (step (module, noise.getSample (0, i))));
    EXPECT_LT (peak, 10.0f);
}

TEST (DistortModule, OwnsAFourTimesOversampler)
{
    DistortModule module;
    prepareAt (module);
    EXPECT_EQ (module.getOversampler().getOversamplingFactor(), 4u);
}

TEST (DriveModules, LoudInputStaysFiniteAndBounded)
{
    SaturateModule saturation;
    DistortModule distortion;
    ExciteModule exciter;
    for (auto* gains : std::initializer_list<ModuleBase*> { &saturation, &distortion, &exciter })
    {
        gains->setMix (100.0f);
        gains->setInput (24.0f);
    }
    saturation.setDrive (100.0f);
    saturation.setWarmth (100.0f);
    distortion.setDrive (100.0f);
    distortion.setTone (0.0f);
    exciter.setAmt (100.0f);
    prepareAt (saturation);
    prepareAt (distortion);
    prepareAt (exciter);

    // The two remainders flip the sign in a pattern that repeats only after 21 samples or a
    // multiple of it, which gives irregular full swings and not a plain alternation.
    for (int i = 0; i < 4000; ++i)
    {
        const auto s = (i % 3 == 0 ? 1.0e6f : -1.0e6f) * (i % 7 == 0 ? -1.0f : 1.0f);
        const auto saturated = step (saturation, s);
        const auto distorted = step (distortion, s);
        const auto excited = step (exciter, s);
        ASSERT_TRUE (std::isfinite (saturated) && std::isfinite (distorted) && std::isfinite (excited)) << "sample " << i;
        ASSERT_LE (std::abs (saturated), gainOf (3.0f) * 1.8f);
        ASSERT_LE (std::abs (distorted), 20.0f);
        // The exciter passes the dry signal at full level, so only what it adds can be bounded by
        // 0.5. The dry part is about 1.58e7 here, where neighbouring floats are 1 apart, so the
        // relative term of 1.0e-6 is needed to absorb rounding.
        ASSERT_LE (std::abs (excited - s * gainOf (24.0f)), 0.5f * (1.0f + 1.0e-3f) + std::abs (s * gainOf (24.0f)) * 1.0e-6f);
    }
}

TEST (ExciteModule, DefaultAmountAddsTheShapedHighBandToTheWholeSignal)
{
    ExciteModule module;
    module.setFreq (6000.0f);
    module.setMix (100.0f);
    module.setAmt (50.0f);
    prepareAt (module, 48000.0, 1);

    // This filter rebuilds the expected output beside the module. It must see each sample exactly
    // once and in the same order, or its memory would drift from the module's and the exact
    // comparison would fail.
    Biquad reference;
    reference.setDesign (ArrayDesigns::makeHighPass (48000.0, 6000.0f, 0.7f));
    const auto input = makeSignal (Signal::fullScaleNoise, 1, 512, 48000.0);
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        const auto x = input.getSample (0, i);
        const auto expected = x + 0.5f * std::tanh (2.0f * std::pow (10.0f, 0.8f) * reference.processSample (x));
        ASSERT_EQ (step (module, x), expected) << "sample " << i;
    }
}

TEST (ExciteModule, AmountSetsHowHardTheHighBandIsDriven)
{
    const auto input = makeSignal (Signal::fullScaleNoise, 1, 4800, 48000.0);
    // Measures the RMS of what the exciter adds, by subtracting the input from the output. A new
    // module for each amount keeps filter memory from an earlier run out of the result.
    const auto addedLevel = [&input] (float amount) {
        ExciteModule module;
        module.setFreq (3000.0f);
        module.setMix (100.0f);
        module.setAmt (amount);
        prepareAt (module, 48000.0, 1);
        double sum = 0.0;
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // Without this scaling the tanh would be near its limit at the higher drives, and the
            // three levels would crowd together just below 0.5.
            const auto x = input.getSample (0, i) * 0.05f; // quiet, so the drive shows in the level
            sum += juce::square (step (module, x) - x);
        }
        return std::sqrt (sum / input.getNumSamples());
    };
    const auto low = addedLevel (0.0f), middle = addedLevel (50.0f), high = addedLevel (100.0f);
    EXPECT_LT (low, middle * 0.6);
    EXPECT_LT (middle, high * 0.8);
}

TEST (ExciteModule, AmountSweepsWithItsRangeCompanion)
{
    // The high-pass memory does not depend on the amount, so a swept module and
    // a fixed one at the same momentary amount produce the same sample.
    ExciteModule swept, fixedStart, fixedMiddle;
    for (auto* module : { &swept, &fixedStart, &fixedMiddle })
    {
        module->setFreq (4000.0f);
        module->setMix (100.0f);
        prepareAt (*module, 48000.0, 1);
    }
    // The range companion is the value at the end of the sweep, so equal start and range values
    // hold a parameter still. That makes the two fixed modules constant references at 0 and 50.
    swept.setAmt (0.0f);
    swept.setAmtRange (100.0f);
    fixedStart.setAmt (0.0f);
    fixedStart.setAmtRange (0.0f);
    fixedMiddle.setAmt (50.0f);
    fixedMiddle.setAmtRange (50.0f);

    const auto input = makeSignal (Signal::fullScaleNoise, 1, 1000, 48000.0);
    for (int i = 0; i < 1000; ++i)
    {
        // The sweep spans 1000 samples here, so the amount at sample i is 100 * i / 1000: 0 at the
        // first sample and 50 at i = 500. All three modules step through every sample, even where
        // nothing is compared, to keep their high-pass memories identical.
        const Positions at { i, 1000, 0, 2000 };
        const auto x = input.getSample (0, i);
        const auto out = step (swept, x, 0, at);
        const auto start = step (fixedStart, x, 0, at);
        const auto middle = step (fixedMiddle, x, 0, at);
        if (i == 0)
        {
            EXPECT_EQ (out, start);
        }
        if (i == 500)
        {
            EXPECT_EQ (out, middle);
        }
    }
}

TEST (ExciteModule, FrequencyIsLimitedToItsRangeAndBelowNyquist)
{
    struct Case
    {
        double sampleRate;
        float frequency, expectedCorner;
    };
    // Two limits act together: the range of 1 to 20 kHz, and 0.45 of the sample rate. At 48 kHz
    // the second would be 21.6 kHz, so the range decides; at 44.1 kHz it is 19845 Hz and wins
    // narrowly over 20 kHz.
    const Case cases[] {
        { 48000.0, 500.0f, 1000.0f },
        { 48000.0, 30000.0f, 20000.0f },
        { 22050.0, 20000.0f, 22050.0f * 0.45f },
        { 44100.0, 20000.0f, 44100.0f * 0.45f },
    };
    for (const auto& c : cases)
    {
        ExciteModule module;
        module.setFreq (c.frequency);
        prepareAt (module, c.sampleRate, 1);
        EXPECT_TRUE (isStable (module.getHighPass (0).getDesign()));
        // A second-order high-pass of this design has a gain equal to its Q at the corner, so
        // reading 0.7 there shows where the corner really landed.
        EXPECT_NEAR (module.getHighPass (0).magnitudeAt (c.expectedCorner, c.sampleRate), 0.7, 2.0e-3)
            << c.frequency << " Hz at " << c.sampleRate;
    }
}

// Each module runs in two setups: one fixed at extreme settings with 24 dB of gain on both sides,
// and one that sweeps parameters from end to end so that the shaping or the filter designs keep
// changing during the run.
TEST (DriveModules, SurviveEveryRateBlockSizeAndInput)
{
    expectModuleSurvivesTorture<SaturateModule> ([] (SaturateModule& m) {
        m.setDrive (100.0f);
        m.setWarmth (100.0f);
        m.setMix (100.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
    });
    expectModuleSurvivesTorture<SaturateModule> ([] (SaturateModule& m) {
        m.setDrive (0.0f);
        m.setDriveRange (100.0f);
        m.setWarmth (100.0f);
        m.setWarmthRange (0.0f);
        m.setMix (60.0f);
    });
    expectModuleSurvivesTorture<DistortModule> ([] (DistortModule& m) {
        m.setDrive (100.0f);
        m.setTone (0.0f);
        m.setMix (100.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
    });
    expectModuleSurvivesTorture<DistortModule> ([] (DistortModule& m) {
        m.setDrive (0.0f);
        m.setTone (100.0f);
        m.setToneRange (0.0f);
        m.setMix (100.0f);
    });
    expectModuleSurvivesTorture<ExciteModule> ([] (ExciteModule& m) {
        m.setFreq (20000.0f);
        m.setMix (100.0f);
        m.setAmt (100.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
    });
    expectModuleSurvivesTorture<ExciteModule> ([] (ExciteModule& m) {
        m.setFreq (1000.0f);
        m.setFreqRange (20000.0f);
        m.setMix (100.0f);
        m.setAmt (0.0f);
        m.setAmtRange (100.0f);
    });
}

TEST (DriveModules, BlockSizeDoesNotChangeTheOutput)
{
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 4800, 48000.0);
    // The modules are chained, each rendering the previous one's output, so a difference in any of
    // them reaches the final comparison. Their sweeps matter most: a position counted per block
    // instead of per sample would show here. A block of 7 does not divide 4800, so the run also
    // ends on a partial block.
    expectBlockSizeInvariant ([&input] (int blockSize) {
        auto out = renderModule<SaturateModule> ([] (SaturateModule& m) { m.setDrive (70.0f); m.setDriveRange (10.0f); m.setMix (80.0f); },
                                                 input, 48000.0, blockSize);
        out = renderModule<DistortModule> ([] (DistortModule& m) { m.setDrive (60.0f); m.setTone (20.0f); m.setToneRange (90.0f); m.setMix (70.0f); },
                                           out, 48000.0, blockSize);
        return renderModule<ExciteModule> ([] (ExciteModule& m) { m.setFreq (3000.0f); m.setFreqRange (9000.0f); m.setMix (60.0f); },
                                           out, 48000.0, blockSize);
    }, { 1, 7, 64, 512 });
}

// Repeats the block size check through the whole processor, with the modules set by parameter ID,
// so that the engine's own splitting of blocks and handling of sweeps is covered too.
TEST (DriveModules, BlockSizeDoesNotChangeTheEngineOutput)
{
    const auto configure = [] (PlayingProcessor& p) {
        p.set (saturationDriveID, 60.0f);
        p.set (saturationMixID, 80.0f);
        p.set (distortionDriveID, 40.0f);
        p.set (distortionToneRangeID, 10.0f);
        p.set (distortionMixID, 50.0f);
        p.set (exciterFreqID, 4000.0f);
        p.set (exciterMixID, 70.0f);
        p.set (exciterAmtRangeID, 90.0f);
    };
    const auto input = makeSignal (Signal::sine440, 2, 44100 / 2, 44100.0);
    expectBlockSizeInvariant ([&] (int blockSize) { return renderProcessor (configure, input, 44100.0, blockSize); }, { 1, 64, 512 });

    // The modules really run: the output departs from the engine's own.
    const auto shaped = renderProcessor (configure, input, 44100.0, 512);
    auto plain = renderProcessor ([] (PlayingProcessor&) {}, input, 44100.0, 512);
    // Negating the plain render and adding the shaped one leaves their difference in place.
    // Without this check the comparison above would still pass if the modules were bypassed at
    // every block size.
    plain.applyGain (-1.0f);
    for (int c = 0; c < 2; ++c)
        plain.addFrom (c, 0, shaped, c, 0, shaped.getNumSamples());
    EXPECT_GT (peakOf (plain), 0.05f);
}

TEST (DriveModules, ChunkLoopsMatchSampleBySampleThroughBadInputAndMixDropouts)
{
    struct Case
    {
        const char* name;
        float mixFrom;
        bool sweeping;
        int channels;
    };
    // "Steady" refers to the shaping parameters only; the mix still moves from its start to 100.
    // Starting it at zero takes the modules from the dry path into processing during the run,
    // where the two ways of stepping could disagree about when state begins to advance.
    const Case cases[] { { "steady", 60.0f, false, 2 }, { "mix from zero", 0.0f, false, 2 }, { "sweeping", 60.0f, true, 2 },
                         { "steady, one channel", 60.0f, false, 1 }, { "sweeping, three channels", 0.0f, true, 3 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        // For a steady case this returns the start value, so the range equals the start and the
        // parameter stays put.
        const auto range = [&c] (float from, float to) { return c.sweeping ? to : from; };
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<SaturateModule> (
            [&] (SaturateModule& m) {
                m.setDrive (70.0f), m.setDriveRange (range (70.0f, 10.0f));
                m.setWarmth (40.0f), m.setWarmthRange (range (40.0f, 90.0f));
                m.setMix (c.mixFrom), m.setMixRange (100.0f);
            },
            input))
            << "saturation, " << c.name;
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<DistortModule> (
            [&] (DistortModule& m) {
                m.setDrive (60.0f), m.setDriveRange (range (60.0f, 5.0f));
                m.setTone (30.0f), m.setToneRange (range (30.0f, 80.0f));
                m.setMix (c.mixFrom), m.setMixRange (100.0f);
            },
            input))
            << "distortion, " << c.name;
        // Only this call passes the channel count on, so the exciter is the module whose
        // comparison is told about the one- and three-channel layouts explicitly.
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<ExciteModule> (
            [&] (ExciteModule& m) {
                m.setFreq (3000.0f), m.setFreqRange (range (3000.0f, 9000.0f));
                m.setAmt (80.0f), m.setAmtRange (range (80.0f, 20.0f));
                m.setMix (c.mixFrom), m.setMixRange (100.0f);
            },
            input, 2400, c.channels))
            << "exciter, " << c.name;
    }
}
