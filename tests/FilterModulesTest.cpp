// Low-pass, high-pass and telephone: responses per slope, the limits on the
// cutoff, the output shaping, slope switches, the telephone band, and the
// torture runs.

#include "engine/modules/HighPass.h"
#include "engine/modules/LowPass.h"
#include "engine/modules/Phone.h"
#include "parameters/Parameters.h"
#include "support/AudioChecks.h"
#include "support/ChunkStepping.h"
#include "support/SampleStepping.h"

namespace
{
using namespace tamborel;
using namespace tamborel::test;

// Gives each setting and its range the same value, so there is no distance to sweep and the module
// holds one cutoff, Q and full wet mix. The response tests need this, because a moving filter has
// no single gain to compare with a formula. The tests here call it before prepareAt(); a test that
// wants movement overrides a range or value afterwards.
template <typename Module>
void setSteady (Module& module, float frequency, float q, float slope)
{
    module.setFreq (frequency);
    module.setFreqRange (frequency);
    module.setQ (q);
    module.setQRange (q);
    module.setSlope (slope);
    module.setMix (100.0f);
    module.setMixRange (100.0f);
}

// Squares in double precision, so long buffers don't lose small contributions. An empty range
// gives 0, because the divisor is held at 1 or more.
double rms (const float* data, int numSamples)
{
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) data[i] * data[i];
    return std::sqrt (sum / juce::jmax (1, numSamples));
}

/** Gain in dB of a module for a sine, measured after the filter has settled. */
template <typename Module>
double measuredGainDb (Module& module, double frequency, double sampleRate, float amplitude = 0.05f)
{
    // One second of signal. For the whole-number frequencies and even sample rates used here, each
    // half holds complete cycles, so the RMS ratio has no error from a cut-off period.
    const int length = (int) sampleRate;
    std::vector<float> in ((size_t) length), out ((size_t) length);
    for (int i = 0; i < length; ++i)
    {
        // The default amplitude of 0.05 keeps the result in the linear part of the output shaping,
        // which ends at 0.667. Even a Q of 2 at the cutoff only doubles the peak to 0.1. A much
        // louder sine would measure the shaper as well as the filter.
        in[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        out[(size_t) i] = module.process (in[(size_t) i], 0, 0, 0, 0, 0);
    }
    // The first half is thrown away, since it contains the filter's start-up transient. Input and
    // output are then compared over the same samples.
    const int settled = length / 2;
    return juce::Decibels::gainToDecibels (rms (out.data() + settled, length - settled) / rms (in.data() + settled, length - settled), -300.0);
}

/** Bilinear designs warp the analogue response: Omega = tan(pi F / fs) / tan(pi fc / fs). */
double warped (double frequency, double cutoff, double sampleRate)
{
    // At the cutoff the result is exactly 1 at any sample rate. Away from it the warp matters:
    // 4000 Hz against a 1000 Hz cutoff at 48 kHz gives 0.26795 / 0.06554 = 4.088 instead of 4.
    return std::tan (juce::MathConstants<double>::pi * frequency / sampleRate) / std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
}

// Magnitude of the analogue prototype at the warped ratio. At omega = 1 the squared difference
// vanishes and the gain equals q for both kinds: 0.707 gives -3.01 dB and 2 gives +6.02 dB. The
// kinds differ only in the numerator, 1 or omega squared.
double secondOrderDb (FilterKind kind, double omega, double q)
{
    const auto denominator = std::sqrt (std::pow (1.0 - omega * omega, 2.0) + std::pow (omega / q, 2.0));
    return juce::Decibels::gainToDecibels ((kind == FilterKind::lowPass ? 1.0 : omega * omega) / denominator, -400.0);
}

// The first-order section has no Q, so at omega = 1 its gain is fixed at 1 / sqrt(2), or -3.01 dB.
double firstOrderDb (FilterKind kind, double omega)
{
    return juce::Decibels::gainToDecibels ((kind == FilterKind::lowPass ? 1.0 : omega) / std::sqrt (1.0 + omega * omega), -400.0);
}

/** Expected gain of the whole slope: user-Q section, 0.707 sections, first-order sections. */
double slopeDb (FilterKind kind, int slope, double frequency, double cutoff, double q, double sampleRate)
{
    // Sections in series multiply their gains, so their decibels add. One omega serves all of
    // them, because they share the cutoff.
    const auto omega = warped (frequency, cutoff, sampleRate);
    // Both tables are indexed by slope, which must be 0 to 4. Together with the user-Q section
    // they give filters of order 2, 3, 4, 5 and 8. Slope 3, for example, is the user-Q section,
    // one 0.707 section and one first-order section: 2 + 2 + 1 = 5.
    const int later[] = { 0, 0, 1, 1, 3 };
    const int firstOrders[] = { 0, 1, 0, 1, 0 };
    return secondOrderDb (kind, omega, q) + later[slope] * secondOrderDb (kind, omega, 0.707) + firstOrders[slope] * firstOrderDb (kind, omega);
}

// Scales all six coefficients so that the one at index 3 becomes 1. The array designs go through
// this before being compared with the coefficients a filter stage reports.
BiquadDesign normalised (BiquadDesign design)
{
    // This has to be a copy: the loop also divides index 3, and a reference would turn into 1
    // there, leaving the last two coefficients unscaled.
    const auto a0 = design[3];
    for (auto& value : design)
        value /= a0;
    return design;
}

// Checks every case in two independent ways against slopeDb(): by running a sine through
// process(), and by asking chainMagnitudeAt() for the response. If only the first fails, look at
// the processing; if both do, look at the design or the slope's section layout.
template <typename Module>
void expectSlopeResponses (FilterKind kind)
{
    constexpr double sampleRate = 48000.0, cutoff = 1000.0;
    struct Case
    {
        int slope;
        float q;
    };
    // Every slope runs with a flat Q. The shortest and longest slopes run again with Q 2, which
    // shows that the user Q reaches one section only: slope 4 at the cutoff then expects 6.02 - 3
    // x 3.01 = -3.01 dB.
    const Case cases[] = { { 0, 0.707f }, { 1, 0.707f }, { 2, 0.707f }, { 3, 0.707f }, { 4, 0.707f }, { 0, 2.0f }, { 4, 2.0f } };
    for (const auto& c : cases)
        for (double frequency : { cutoff / 4.0, cutoff, cutoff * 4.0 })
        {
            // A new module for each frequency, so no ringing from the previous sine is carried
            // into the measurement.
            Module module;
            setSteady (module, (float) cutoff, c.q, (float) c.slope);
            prepareAt (module, sampleRate);
            const auto expected = slopeDb (kind, c.slope, frequency, cutoff, c.q, sampleRate);
            const auto measured = measuredGainDb (module, frequency, sampleRate);
            SCOPED_TRACE ("slope " + std::to_string (c.slope) + ", Q " + std::to_string (c.q) + ", " + std::to_string (frequency) + " Hz");
            // The tolerance widens as the output gets smaller and float rounding weighs more. For
            // the low-pass at 4000 Hz with Q 0.707, slope 0 expects about -24.5 dB and must match
            // within 0.05, slope 2 expects about -49 dB and gets 0.5, and slope 4 expects about
            // -98 dB and only has to stay under -55.
            if (expected > -60.0)
            {
                EXPECT_NEAR (measured, expected, expected > -40.0 ? 0.05 : 0.5);
            }
            else
                EXPECT_LT (measured, -55.0);
            // No signal is involved here, so the tight tolerance holds even where the measured
            // sine is too faint for it.
            EXPECT_NEAR (juce::Decibels::gainToDecibels (module.chainMagnitudeAt (0, frequency), -400.0), expected, 0.05);
        }
}
} // namespace

// ---------------------------------------------------------------------------
// Low-pass and high-pass
// ---------------------------------------------------------------------------

TEST (LowPass, GainAtQuarterOneAndFourTimesTheCutoffForEverySlope) { expectSlopeResponses<LowPassModule> (FilterKind::lowPass); }

// For the high-pass the stop band is at the quarter point instead: 250 Hz warps to omega 0.2497,
// and one 0.707 section gives about -24.1 dB there.
TEST (HighPass, GainAtQuarterOneAndFourTimesTheCutoffForEverySlope) { expectSlopeResponses<HighPassModule> (FilterKind::highPass); }

// The expected values are literals and not slopeDb() results, so a mistake in that function's
// tables can't cancel out here. Slope 3 has three sections, hence 3 x -3.01 = -9.03 dB.
TEST (LowPass, WorkedGainsAtTheCutoff)
{
    // At the cutoff every second-order and every first-order section gives -3 dB.
    struct Case
    {
        int slope;
        double expectedDb;
    };
    for (const auto& c : { Case { 0, -3.01 }, Case { 1, -6.02 }, Case { 2, -6.02 }, Case { 3, -9.03 }, Case { 4, -12.04 } })
    {
        LowPassModule module;
        setSteady (module, 2000.0f, 0.707f, (float) c.slope);
        prepareAt (module, 44100.0);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (module.chainMagnitudeAt (0, 2000.0)), c.expectedDb, 0.02) << c.slope;
    }
}

// The upper limit is 0.45 times the sample rate, so it only acts at low rates: at 96 kHz it would
// be 43200 Hz and the requested 20000 Hz passes unchanged.
TEST (LowPass, CutoffIsKeptBelowNyquistAndAboveTwentyHertz)
{
    struct Case
    {
        float frequency;
        double sampleRate;
        float configured;
    };
    const Case cases[] = {
        { 20000.0f, 44100.0, 19845.0f }, // 0.45 x 44100
        { 20000.0f, 22050.0, 9922.5f },
        { 20000.0f, 96000.0, 20000.0f },
        { 10.0f, 44100.0, 20.0f },
    };
    for (const auto& c : cases)
    {
        LowPassModule module;
        // Slope 4 fills all four stages with second-order sections, and with the user Q at 0.707
        // they all share one design. That is why the first and last stages can be compared with
        // the same reference.
        setSteady (module, c.frequency, 0.707f, 4.0f);
        prepareAt (module, c.sampleRate);
        const auto expected = normalised (ArrayDesigns::makeLowPass (c.sampleRate, c.configured, 0.707f));
        const auto actual = module.getChain (0)[0].getDesign();
        for (size_t k = 0; k < 6; ++k)
            EXPECT_NEAR (actual[k], expected[k], 1.0e-5f) << c.frequency << " Hz at " << c.sampleRate << ", coefficient " << k;
        // The last stage of the other channel is sampled too, so a limit applied only to the first
        // stage or only to channel 0 would be noticed.
        EXPECT_NEAR (module.getChain (1)[3].getDesign()[1], normalised (ArrayDesigns::makeLowPass (c.sampleRate, c.configured, 0.707f))[1], 1.0e-5f);
    }
}

// The curve is the identity up to 0.667, then 1.5x - 0.5x^3 up to 2, where it has reached 3 - 4 =
// -1. Beyond 2 it holds that value, so large inputs come out with the opposite sign. It is odd:
// negating the input negates the output.
TEST (FilterOutputShaping, FollowsTheCurveUpToTwoAndStaysBoundedBeyond)
{
    struct Case
    {
        float input, expected;
    };
    const Case cases[] = {
        { 0.5f, 0.5f },
        { 0.667f, 0.667f },
        { 0.6671f, 1.5f * 0.6671f - 0.5f * 0.6671f * 0.6671f * 0.6671f }, // the jump at 0.667: about 0.852
        { 0.7f, 1.5f * 0.7f - 0.5f * 0.343f },                            // 0.8785
        { 1.0f, 1.0f },
        { std::sqrt (3.0f), 0.0f },
        { 2.0f, -1.0f },
        { -0.7f, -(1.5f * 0.7f - 0.5f * 0.343f) },
        { -2.0f, 1.0f },
        { 3.0f, -1.0f },   // the cubic would give -10.5
        { 18.0f, -1.0f },  // and -2889 here
        { -1.0e30f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (shapeFilterOutput (c.input), c.expected, 2.0e-6f) << c.input;
    // NaN needs its own check, because it compares unequal to everything and EXPECT_NEAR can't
    // accept it. The shaper passes it through and does not replace it with a number.
    EXPECT_TRUE (std::isnan (shapeFilterOutput (std::numeric_limits<float>::quiet_NaN())));
}

TEST (LowPass, FullResonanceStaysBounded)
{
    // Q 18 rings a cutoff sine up by 25 dB; the shaped wet side stays within full scale.
    LowPassModule module;
    setSteady (module, 1000.0f, 18.0f, 0.0f);
    // The input gain comes on top of the resonance: 0.5 x 15.85 x 18 would peak near 143 without
    // the shaper, far into the range where it must hold its limit.
    module.setInput (24.0f);
    module.setInputRange (24.0f);
    prepareAt (module, 48000.0);
    // makeSignal() only supplies a buffer of the right size here; the loop below overwrites it
    // with a sine at the cutoff, where the resonance is strongest.
    auto block = makeSignal (Signal::sine440, 1, 48000, 48000.0);
    for (int i = 0; i < block.getNumSamples(); ++i)
        block.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0));
    ChainClock clock { 4800, 12000, 0 };
    processModule (module, block, clock);
    EXPECT_LE (peakOf (block), 1.0f + 1.0e-6f);
    EXPECT_TRUE (allFinite (block));
}

TEST (LowPass, SlopeSwitchesNeitherClickNorAllocate)
{
    // A 100 Hz sine well inside the pass band; switching between first- and
    // second-order sections must not disturb it.
    constexpr double sampleRate = 44100.0;
    // Renders the same sine with or without switching, so the steady run serves as the yardstick
    // for the switched one.
    const auto render = [&] (bool switching, long& allocations) {
        LowPassModule module;
        setSteady (module, 2000.0f, 0.707f, 2.0f);
        prepareAt (module, sampleRate);
        auto block = makeSignal (Signal::sine440, 1, 44100, sampleRate);
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (0, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / sampleRate));
        ChainClock clock { 4410, 11025, 0 };
        const float slopes[] = { 1.0f, 3.0f, 0.0f, 4.0f, 1.0f, 2.0f, 3.0f, 1.0f };
        // Created after the module, buffer and clock are set up, so their allocations are not
        // counted. What remains is the setters and the processing.
        AllocationGuard guard;
        int step = 0;
        // Chunks of 2205 samples are 50 ms each, giving 20 chunks in the second. The clock lives
        // outside the loop and carries its position from one chunk to the next.
        for (int start = 0; start < block.getNumSamples(); start += 2205, ++step)
        {
            if (switching)
            {
                // Setting the slope alone does not change the running sections, so each switch is
                // paired with a cutoff move. Without the move this test would switch nothing.
                module.setSlope (slopes[(size_t) step % 8]);
                const auto frequency = step % 2 == 0 ? 2100.0f : 2000.0f; // a move rebuilds the sections
                module.setFreq (frequency);
                module.setFreqRange (frequency);
            }
            processModule (module, block, clock, start, juce::jmin (2205, block.getNumSamples() - start));
        }
        allocations = guard.count();
        return block;
    };
    long steadyAllocations = 0, switchingAllocations = 0;
    const auto steady = render (false, steadyAllocations);
    const auto switched = render (true, switchingAllocations);
    EXPECT_EQ (switchingAllocations, 0);
    // The sine's own largest step is 0.0071. A switch may shift the phase a
    // little (all-pass and low-pass sections turn it differently) but must not
    // ring: sections that carried a transposed-form state across the switch
    // stepped by 0.15 here.
    const auto settled = 4410;
    // With the sine's own step at 0.0071 the limit is about 0.018. The first 100 ms are left out
    // of both runs, so start-up transients don't enter the comparison.
    EXPECT_LT (largestStep (switched, 0, settled), 2.5f * largestStep (steady, 0, settled));
}

TEST (LowPass, SlopeChangeWaitsForTheNextRebuild)
{
    LowPassModule module;
    setSteady (module, 1000.0f, 0.707f, 0.0f);
    prepareAt (module, 48000.0);
    // The two states are far apart at 4000 Hz: about -24.5 dB for slope 0 at 1000 Hz, and about
    // -85 dB for slope 4 at 1200 Hz. A partly applied slope can't pass for either.
    const auto slopeDbAt = [&] (int slope, double cutoff) { return slopeDb (FilterKind::lowPass, slope, 4000.0, cutoff, 0.707, 48000.0); };
    const auto chainDb = [&] { return juce::Decibels::gainToDecibels (module.chainMagnitudeAt (0, 4000.0), -400.0); };

    module.setSlope (4.0f);
    // The cutoff stands still during these samples, so nothing triggers a rebuild and the old
    // slope must still be in place.
    for (int i = 0; i < 1000; ++i)
        module.process (0.1f, 0, 0, 0, 0, 0);
    EXPECT_NEAR (chainDb(), slopeDbAt (0, 1000.0), 0.01);

    module.setFreq (1200.0f);
    module.setFreqRange (1200.0f);
    // 1000 samples at 48 kHz are about 21 ms, longer than the 10 ms ramp, so the cutoff has
    // arrived at 1200 Hz before the chain is read.
    for (int i = 0; i < 1000; ++i)
        module.process (0.1f, 0, 0, 0, 0, 0);
    EXPECT_NEAR (chainDb(), slopeDbAt (4, 1200.0), 0.01);
}

TEST (LowPass, CutoffFollowsItsRampAndMixZeroFreezesIt)
{
    LowPassModule module;
    setSteady (module, 1000.0f, 0.707f, 2.0f);
    prepareAt (module, 44100.0);
    module.setFreq (2000.0f);
    module.setFreqRange (2000.0f);
    // 441 steps per 10 ms ramp; two channels step it twice per frame.
    for (int i = 0; i < 100; ++i)
    {
        module.process (0.1f, 0, 0, 0, 0, 0);
        module.process (0.1f, 1, 0, 0, 0, 0);
    }
    // 200 of 441 steps have been taken, so the cutoff is at about 1453.5 Hz. One step is about
    // 2.27 Hz, so the 0.5 Hz tolerance catches a single missing or extra step.
    EXPECT_NEAR (module.getConfiguredFrequency(), 1000.0f + 1000.0f * 200.0f / 441.0f, 0.5f);

    module.setMix (0.0f);
    module.setMixRange (0.0f);
    // Read in mid-ramp, with 241 steps still to go. The 1000 samples that follow would finish the
    // ramp if it were still running, and the exact comparison allows no movement at all.
    const auto frozen = module.getConfiguredFrequency();
    for (int i = 0; i < 1000; ++i)
        module.process (0.1f, 0, 0, 0, 0, 0);
    EXPECT_EQ (module.getConfiguredFrequency(), frozen);
}

// ---------------------------------------------------------------------------
// Telephone
// ---------------------------------------------------------------------------

TEST (Telephone, PeakSetsTheBand)
{
    struct Case
    {
        float peak, highPass, lowPass, bandQ, bellQ, bellDb;
    };
    // Each value moves linearly with peak, and peak is held to 0 to 100, as the last two rows
    // show. At 50 the high-pass is at 570 + 0.5 x 1140 = 1140 Hz and the low-pass at 4400 - 0.5 x
    // 2200 = 3300 Hz, while both Qs and the bell's cut are twice their value at 0.
    const Case cases[] = {
        { 0.0f, 570.0f, 4400.0f, 1.1f, 1.8f, -0.75f },
        { 50.0f, 1140.0f, 3300.0f, 2.2f, 3.6f, -1.5f },
        { 100.0f, 1710.0f, 2200.0f, 3.3f, 5.4f, -2.25f },
        { 150.0f, 1710.0f, 2200.0f, 3.3f, 5.4f, -2.25f },
        { -20.0f, 570.0f, 4400.0f, 1.1f, 1.8f, -0.75f },
    };
    for (const auto& c : cases)
    {
        const auto designs = TelephoneDesigns::forPeak (c.peak, 48000.0);
        EXPECT_FLOAT_EQ (designs.highPassFrequency, c.highPass) << c.peak;
        EXPECT_FLOAT_EQ (designs.lowPassFrequency, c.lowPass) << c.peak;
        EXPECT_FLOAT_EQ (designs.bandQ, c.bandQ) << c.peak;
        EXPECT_FLOAT_EQ (designs.bellQ, c.bellQ) << c.peak;
        // bellGain is a linear factor, so it is converted before being compared with decibels.
        EXPECT_NEAR (juce::Decibels::gainToDecibels (designs.bellGain), c.bellDb, 1.0e-5f) << c.peak;
    }
}

TEST (Telephone, MeasuredBandEdgesAtPeakZeroAndHundred)
{
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        float peak;
        float highPass, lowPass, bandQ, bellQ, bellDb;
    };
    for (const auto& c : { Case { 0.0f, 570.0f, 4400.0f, 1.1f, 1.8f, -0.75f }, Case { 100.0f, 1710.0f, 2200.0f, 3.3f, 5.4f, -2.25f } })
    {
        // The reference is built from three separate biquads whose magnitudes are multiplied. The
        // bell stays at 1200 Hz for both peaks; only its Q and depth change.
        Biquad highPass, bell, lowPass;
        highPass.setDesign (ArrayDesigns::makeHighPass (sampleRate, c.highPass, c.bandQ));
        bell.setDesign (ArrayDesigns::makePeakFilter (sampleRate, 1200.0f, c.bellQ, juce::Decibels::decibelsToGain (c.bellDb)));
        lowPass.setDesign (ArrayDesigns::makeLowPass (sampleRate, c.lowPass, c.bandQ));
        const auto referenceDb = [&] (double f) {
            return juce::Decibels::gainToDecibels (highPass.magnitudeAt (f, sampleRate) * bell.magnitudeAt (f, sampleRate) * lowPass.magnitudeAt (f, sampleRate));
        };

        // One point below the band, both edges, the bell's centre and one point above, so an error
        // in any one of the three sections shows up at some frequency.
        for (double frequency : { 150.0, (double) c.highPass, 1200.0, (double) c.lowPass, 12000.0 })
        {
            PhoneModule phone;
            phone.setPeak (c.peak);
            phone.setPeakRange (c.peak);
            phone.setMix (100.0f);
            phone.setMixRange (100.0f);
            prepareAt (phone, sampleRate);
            EXPECT_NEAR (measuredGainDb (phone, frequency, sampleRate), referenceDb (frequency), 0.05) << "peak " << c.peak << " at " << frequency;
        }
    }

    // Outside the band the telephone cuts hard; the edges themselves ring up with the Q.
    PhoneModule phone;
    phone.setPeak (0.0f);
    phone.setPeakRange (0.0f);
    prepareAt (phone, sampleRate);
    // 150 Hz is almost two octaves below the 570 Hz edge and lands near -23 dB.
    EXPECT_LT (juce::Decibels::gainToDecibels (phone.magnitudeAt (0, 150.0)), -20.0);
    // The margin is small and depends on the sample rate. At 48 kHz the bilinear warp stretches
    // 12000 / 4400 from 2.73 to about 3.38, which gives roughly -20.7 dB; a higher rate would warp
    // less and cut less.
    EXPECT_LT (juce::Decibels::gainToDecibels (phone.magnitudeAt (0, 12000.0)), -20.0);
    EXPECT_GT (juce::Decibels::gainToDecibels (phone.magnitudeAt (0, 2000.0)), -3.0);
}

TEST (Telephone, BandFollowsThePeakSweep)
{
    // Peak 100 widening to 0 across the refresh period: halfway it is the band of peak 50.
    PhoneModule phone;
    phone.setPeak (100.0f);
    phone.setPeakRange (0.0f);
    phone.setMix (100.0f);
    phone.setMixRange (100.0f);
    phone.setFollow (1);
    prepareAt (phone, 48000.0);

    // Never processes a sample, so its response is the band built while preparing with peak 50.
    PhoneModule reference;
    reference.setPeak (50.0f);
    prepareAt (reference, 48000.0);

    // 24000 of 48000 is halfway, so the peak is 100 + 0.5 x (0 - 100) = 50. The one sample goes to
    // channel 0, yet the check below reads channel 1: a new band has to reach both channels.
    phone.process (0.1f, 0, 0, 4800, 24000, 48000);
    for (double frequency : { 570.0, 1140.0, 1200.0, 3300.0, 4400.0 })
        EXPECT_NEAR (phone.magnitudeAt (1, frequency), reference.magnitudeAt (1, frequency), 1.0e-4 * reference.magnitudeAt (1, frequency)) << frequency;
}

TEST (Telephone, ThirdChannelPassesUnchanged)
{
    PhoneModule phone;
    phone.setMix (100.0f);
    phone.setMixRange (100.0f);
    // Full mix and 12 dB of input gain would visibly change a processed channel. Exact equality on
    // channel index 2 therefore shows that neither the gain nor the filter touches it.
    phone.setInput (12.0f);
    prepareAt (phone, 44100.0, 3);
    for (float sample : { 0.5f, -0.25f, 2.0f })
        EXPECT_EQ (phone.process (sample, 2, 0, 0, 0, 0), sample);
}

// ---------------------------------------------------------------------------
// All three: torture, channel independence, mix 0, the whole engine
// ---------------------------------------------------------------------------

namespace
{
// Puts values and ranges at opposite ends for cutoff, Q and mix, so that with follow on they sweep
// their full width while both gains stay at 24 dB.
template <typename Module>
void configureExtremeFilter (Module& m, float slope)
{
    m.setFreq (20000.0f);
    m.setFreqRange (20.0f);
    m.setQ (18.0f);
    m.setQRange (0.1f);
    m.setSlope (slope);
    m.setMix (100.0f);
    m.setMixRange (0.0f);
    m.setInput (24.0f);
    m.setInputRange (24.0f);
    m.setOutput (24.0f);
    m.setOutputRange (24.0f);
    m.setFollow (1);
}
} // namespace

TEST (FilterModules, SurviveExtremeSettings)
{
    // Slopes 1 and 3 contain a first-order section and slope 4 has the longest chain.
    for (float slope : { 1.0f, 3.0f, 4.0f })
    {
        SCOPED_TRACE ("slope " + std::to_string (slope));
        expectModuleSurvivesTorture<LowPassModule> ([slope] (LowPassModule& m) { configureExtremeFilter (m, slope); });
        expectModuleSurvivesTorture<HighPassModule> ([slope] (HighPassModule& m) { configureExtremeFilter (m, slope); });
    }
    // A steady full resonance at the highest cutoff.
    expectModuleSurvivesTorture<LowPassModule> ([] (LowPassModule& m) {
        configureExtremeFilter (m, 4.0f);
        // Has to come after configureExtremeFilter(), which sets the ranges to the far ends.
        // Making them equal to the values cancels the cutoff and Q sweeps, while the mix still has
        // its range at 0.
        m.setFreqRange (20000.0f);
        m.setQRange (18.0f);
    });
    expectModuleSurvivesTorture<PhoneModule> ([] (PhoneModule& m) {
        m.setPeak (100.0f);
        m.setPeakRange (0.0f);
        m.setMix (100.0f);
        m.setInput (24.0f);
        m.setOutput (24.0f);
        m.setFollow (1);
    });
}

TEST (FilterModules, ChannelOneNeverDisturbsChannelZero)
{
    // A Q of 6 keeps the filters ringing, so state shared between channels would leave a clear
    // trace in channel 0.
    expectChannelsIndependent<LowPassModule> ([] (LowPassModule& m) { setSteady (m, 800.0f, 6.0f, 3.0f); });
    expectChannelsIndependent<HighPassModule> ([] (HighPassModule& m) { setSteady (m, 300.0f, 6.0f, 1.0f); });
    expectChannelsIndependent<PhoneModule> ([] (PhoneModule& m) {
        m.setPeak (70.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
    });
}

TEST (FilterModules, MixZeroAppliesOnlyTheGains)
{
    // A Q of 10 on the steepest slope makes any leftover wet signal easy to see. The gains of +6
    // and -3 dB differ, so mixing them up or dropping one changes the result.
    expectMixZeroGives<LowPassModule> ([] (LowPassModule& m) { setSteady (m, 500.0f, 10.0f, 4.0f); }, 6.0f, -3.0f, true);
    expectMixZeroGives<HighPassModule> ([] (HighPassModule& m) { setSteady (m, 500.0f, 10.0f, 4.0f); }, 6.0f, -3.0f, true);
    expectMixZeroGives<PhoneModule> ([] (PhoneModule& m) { m.setPeak (100.0f); }, 6.0f, -3.0f, true);
}

TEST (FilterModules, EngineOutputDoesNotDependOnBlockSize)
{
    // 30000 samples at 44.1 kHz last 680 ms, so the 250 ms refresh period of 11025 samples
    // completes twice within the render.
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 30000, 44100.0);
    expectBlockSizeInvariant ([&] (int blockSize) {
        return renderProcessor ([] (PlayingProcessor& p) {
            p.set (stutterSyncID, 0.0f);
            p.set (stutterTimeFreeID, 90.0f);
            p.set (refreshSyncID, 0.0f);
            p.set (refreshTimeFreeID, 250.0f);
            p.set (lopassFreqID, 6000.0f);
            p.set (lopassFreqRangeID, 400.0f);
            p.set (lopassQID, 8.0f);
            p.set (lopassSlopeID, 3.0f);
            p.set (lopassMixID, 90.0f);
            p.set (hipassFreqID, 100.0f);
            p.set (hipassFreqRangeID, 900.0f);
            p.set (hipassSlopeID, 1.0f);
            p.set (hipassMixID, 100.0f);
            p.set (hipassFollowID, 1.0f);
            p.set (telephonePeakID, 20.0f);
            p.set (telephonePeakRangeID, 90.0f);
            p.set (telephoneMixID, 60.0f);
        },
                                input, 44100.0, blockSize);
    },
                              { 1, 7, 64, 512, 4096 });
}

TEST (FilterModules, ChunkLoopsMatchSampleBySampleThroughBadInputAndMixDropouts)
{
    // Steady settings take the section-by-section loop until a bad sample
    // sends the chunk back frame by frame; sweeping ones ramp every channel sample.
    struct Case
    {
        const char* name;
        float mixFrom, cutoffTo;
        int channels;
    };
    const Case cases[] { { "steady", 60.0f, 1200.0f, 2 }, { "mix from zero", 0.0f, 1200.0f, 2 }, { "cutoff sweeping", 60.0f, 6000.0f, 2 },
                         { "steady, three channels", 60.0f, 1200.0f, 3 }, { "steady, one channel", 60.0f, 1200.0f, 1 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        const auto configure = [&c] (auto& module) {
            setSteady (module, 1200.0f, 4.0f, 4.0f);
            module.setFreqRange (c.cutoffTo);
            module.setMix (c.mixFrom);
        };
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<LowPassModule> (configure, input, 2400, 8)) << "low-pass, " << c.name;
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<HighPassModule> (configure, input, 2400, 8)) << "high-pass, " << c.name;
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<PhoneModule> (
            [&c] (PhoneModule& phone) {
                phone.setPeak (30.0f);
                phone.setPeakRange (c.cutoffTo > 1200.0f ? 90.0f : 30.0f);
                phone.setMix (c.mixFrom);
                phone.setMixRange (100.0f);
            },
            input))
            << "telephone, " << c.name;
    }
}
