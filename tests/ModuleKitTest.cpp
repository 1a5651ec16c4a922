// The shared pieces every module relies on: decibel gains, swept values,
// module progress and the linear smoother.

#include "engine/FilterDesign.h"
#include "engine/LinearDelayLine.h"
#include "engine/ChunkSines.h"
#include "engine/ModuleKit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

using namespace tamborel;

TEST (DecibelGain, FloorAtMinusOneHundred)
{
    struct Case
    {
        float decibels, gain;
    };
    // -24 dB gives 10^(-24 / 20), about 0.063. At -99.99 the formula still applies and gives about
    // 0.00001, while -100 and everything tested below it give exactly 0. NaN takes the silent side
    // too, so it cannot spread into the audio as a gain.
    const Case cases[] = { { 0.0f, 1.0f }, { -24.0f, std::pow (10.0f, -1.2f) }, { 24.0f, std::pow (10.0f, 1.2f) },
                           { -99.99f, std::pow (10.0f, -99.99f * 0.05f) }, { -100.0f, 0.0f }, { -1000.0f, 0.0f },
                           { std::nanf (""), 0.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (decibelGain (c.decibels), c.gain) << c.decibels;
}

TEST (SweptPair, SweepsOnlyWhenTheCompanionDiffers)
{
    SweptPair pair;
    pair.set (8000.0f);
    pair.setRange (2000.0f);
    EXPECT_FLOAT_EQ (pair.swept (0.0f), 8000.0f);
    // Halfway between value and companion: 8000 + 0.5 * (2000 - 8000) = 5000.
    EXPECT_FLOAT_EQ (pair.swept (0.5f), 5000.0f);
    EXPECT_FLOAT_EQ (pair.swept (1.0f), 2000.0f);

    pair.setRange (8000.0005f); // closer than the threshold: the value itself
    EXPECT_FLOAT_EQ (pair.swept (0.7f), 8000.0f);
    // The companion is one float step above 8000, about 0.0005. With the smaller threshold passed
    // here that counts as a difference, and 0.7 of a step rounds to the companion instead of back
    // to 8000.
    EXPECT_NE (pair.swept (0.7f, 0.000001f), 8000.0f);
}

TEST (ModuleProgress, FollowChoosesSliceOrPeriod)
{
    struct Case
    {
        int follow, slicePosition, sliceLength, refreshCounter, refreshLength;
        float progress;
    };
    // Follow 0 divides the slice position by the slice length, 50 / 100 = 0.5, and Follow 1 the
    // refresh counter by its length, 250 / 1000 = 0.25. A length of 0 gives 0 instead of a
    // division by zero, 150 / 100 is held at 1, and Follow 2 stays at 0 whatever the counters say.
    const Case cases[] = {
        { 0, 50, 100, 10, 1000, 0.5f }, { 1, 50, 100, 250, 1000, 0.25f }, { 0, 5, 0, 5, 10, 0.0f },
        { 1, 5, 10, 5, 0, 0.0f },       { 0, 150, 100, 0, 10, 1.0f },    { 2, 50, 100, 50, 100, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (moduleProgress (c.follow, c.slicePosition, c.sliceLength, c.refreshCounter, c.refreshLength), c.progress);
}

TEST (LinearSmoother, RampsLinearlyToTheTarget)
{
    LinearSmoother smoother;
    smoother.setRampLength (4);
    smoother.snapTo (0.0f);
    smoother.setTargetValue (1.0f);
    // Four steps of 1 / 4. The first call already returns a moved value, not the start, and a call
    // after the end keeps returning the target.
    const float expected[] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f };
    for (auto value : expected)
        EXPECT_FLOAT_EQ (smoother.getNextValue(), value);
    EXPECT_FALSE (smoother.isRamping());
}

TEST (LinearSmoother, ANearlyEqualTargetDoesNotRestartTheRamp)
{
    LinearSmoother smoother;
    smoother.setRampLength (10);
    smoother.snapTo (0.0f);
    smoother.setTargetValue (1.0f);
    smoother.getNextValue();
    // Had this restarted the ramp from 0.1, the next value would be 0.1 + 0.9 / 10 = 0.19 and not
    // 0.2. Repeated restarts like that would keep a smoother from arriving on time.
    smoother.setTargetValue (1.0f + 1.0e-8f); // within float resolution of the target
    EXPECT_FLOAT_EQ (smoother.getNextValue(), 0.2f);
    smoother.setTargetValue (0.5f); // a real change restarts from the current value
    // The new ramp takes the full ten steps from 0.2, so its first value is 0.2 - 0.03 = 0.17 +
    // 0.06 = 0.23.
    EXPECT_FLOAT_EQ (smoother.getNextValue(), 0.2f + (0.5f - 0.2f) / 10.0f);
}

TEST (LinearSmoother, ZeroRampJumpsAndNonFiniteTargetsStayPut)
{
    LinearSmoother smoother;
    smoother.setRampLength (0);
    smoother.setTargetValue (3.0f);
    // With no ramp length the target is there at once, before any call to getNextValue.
    EXPECT_FLOAT_EQ (smoother.getCurrentValue(), 3.0f);

    smoother.setRampLength (5);
    smoother.snapTo (std::numeric_limits<float>::infinity());
    // Infinity minus infinity is NaN, and a comparison with NaN is false, so a closeness test made
    // only of a difference would start a ramp here that yields NaN.
    smoother.setTargetValue (std::numeric_limits<float>::infinity());
    EXPECT_FALSE (smoother.isRamping());
}

#include "engine/SettingCache.h"
#include "support/CacheChecks.h"

namespace
{
    /** Every result of the cache against a fresh computation, bit for bit. */
    template <typename Cache>
    void expectCacheGivesTheFreshResult (float (*fresh) (float) noexcept)
    {
        // Held, sweeping, repeated, floored and non-finite settings in one sequence.
        const float settings[] = { 0.0f, 0.0f, -6.0f, -6.0f, -5.99f, 24.0f, -100.0f, -120.0f, -120.0f,
                                   std::nanf (""), std::nanf (""), 3.0f, std::numeric_limits<float>::infinity(), 3.0f };
        // One cache serves the whole sequence, so a result wrongly kept from an earlier setting
        // shows up at a later one.
        Cache cached;
        for (auto setting : settings)
        {
            const auto expected = fresh (setting);
            const auto actual = cached (setting);
            // The bytes are compared because NaN never equals itself and 0 equals -0, so == would
            // fail on the one and miss the other.
            EXPECT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0) << setting;
        }
    }
} // namespace

// The modules' gains go through these caches; a module never bypasses them, so
// this is what keeps each module's output that of a fresh computation.
TEST (SettingCache, GivesExactlyTheFreshResult)
{
    expectCacheGivesTheFreshResult<CachedDecibelGain> (decibelGain);
    expectCacheGivesTheFreshResult<CachedUnflooredGain> (unflooredDecibelGain);
}

// The gains every module keeps (the delay's and the reverb's among them):
// worked out again when the setting moves, and only then.
TEST (SettingCache, WorksTheGainOutAgainWhenAndOnlyWhenTheSettingMoves)
{
    // The repeated rows are the ones where the kept result must be used; the rows that differ from
    // their predecessor must cause new work.
    test::expectCacheFollowsItsInputs<decibelGain> ({ { 3.0f }, { 3.0f }, { -6.0f }, { -6.0f }, { 0.0f }, { 24.0f } });
    test::expectCacheFollowsItsInputs<unflooredDecibelGain> ({ { 3.0f }, { 3.0f }, { -6.0f }, { -120.0f }, { -120.0f }, { 0.0f } });
}

TEST (FastMath, OscillatorSineMatchesTheLibraryAcrossPhases)
{
    // Oscillator phases live in 0 .. 2 pi; a few turns beyond and negative
    // values check the quadrant folding.
    struct Case
    {
        double from, to;
    };
    // The last range begins almost 16000 turns from zero, where an inexact reduction to a quadrant
    // would show as an error far above the bound.
    const Case ranges[] = { { 0.0, juce::MathConstants<double>::twoPi }, { -20.0, 20.0 }, { 1.0e5, 1.0e5 + 10.0 } };
    for (const auto& range : ranges)
    {
        double worst = 0.0;
        int floatMismatches = 0;
        // An odd number of steps, so in the first range no point between the ends falls exactly on
        // a multiple of a quarter turn.
        constexpr int steps = 100003;
        for (int i = 0; i <= steps; ++i)
        {
            const auto x = range.from + (range.to - range.from) * i / steps;
            worst = std::max (worst, std::abs (oscillatorSine (x) - std::sin (x)));
            // The double may differ slightly from the library's, but what counts in use is the
            // float it rounds to; only one point per range may round differently.
            floatMismatches += (float) oscillatorSine (x) != (float) std::sin (x) ? 1 : 0;
        }
        EXPECT_LT (worst, 1.0e-14) << range.from;
        EXPECT_LE (floatMismatches, 1) << range.from;
    }
    EXPECT_TRUE (std::isnan (oscillatorSine (std::numeric_limits<double>::infinity())));
    EXPECT_TRUE (std::isnan (oscillatorSine (std::nan (""))));
}

TEST (FastMath, ChunkSinesAreTheScalarSinesBitForBit)
{
    // Quadrant edges (where the pick between the two series flips), the wrap
    // at two pi, and phases the paired path must hand back to the scalar one.
    constexpr double quarter = juce::MathConstants<double>::halfPi;
    std::vector<double> phases { 0.0, 1.0e-300, quarter * 0.5, quarter * 0.5 + 1.0e-16 };
    for (int q = 1; q <= 4; ++q)
        for (const auto offset : { -1.0e-12, 0.0, 1.0e-12 })
            phases.push_back (q * quarter + offset - quarter * 0.5);
    for (const auto x : { 0.1, 3.0, 6.283185307179586, 999999.9, 1.0e6, 5.0e7, -0.5, -1.0e-9, -3.0, std::nan (""),
                          std::numeric_limits<double>::infinity() })
        phases.push_back (x);
    juce::Random random (5);
    for (int k = 0; k < 997; ++k) // an odd count leaves one for the single tail
        phases.push_back (random.nextDouble() * juce::MathConstants<double>::twoPi);

    std::vector<float> sines (phases.size());
    oscillatorSines (phases.data(), sines.data(), (int) phases.size());
    for (size_t k = 0; k < phases.size(); ++k)
    {
        const auto expected = (float) oscillatorSine (phases[k]);
        // NaN is tested on its own, since its bits may differ between the two paths. All other
        // results must match in every bit, the sign of a zero included.
        if (std::isnan (expected))
        {
            EXPECT_TRUE (std::isnan (sines[k])) << phases[k];
        }
        else
            EXPECT_EQ (std::bit_cast<std::uint32_t> (sines[k]), std::bit_cast<std::uint32_t> (expected)) << phases[k];
    }
}

TEST (FastMath, SinesInRunsAreTheScalarSinesBitForBit)
{
    // Slow and fast LFOs (long runs in one quadrant and runs of one), across
    // the quadrant edges and the wrap, longer than the working block; then
    // phases outside the polynomial's range, told so.
    std::vector<double> phases;
    // Over 400 phases the step of 0.0001 covers only 0.04 and never leaves the first quadrant,
    // 0.05 stays about 31 phases in each, and 1.9 is more than a quarter turn, so neighbouring
    // phases do not share a quadrant.
    for (const auto step : { 1.0e-4, 0.05, 1.9 })
        for (double phase = 0.0, k = 0; k < 400; ++k)
        {
            phases.push_back (phase);
            advanceOscillatorPhase (phase, step);
        }
    std::vector<float> sines (phases.size());
    // The last argument is the caller's word that all phases lie in the polynomial's range. It
    // holds here because advanceOscillatorPhase wraps them; the phases below break it and must be
    // passed with false.
    oscillatorSinesInRuns (phases.data(), sines.data(), phases.size(), true);
    for (size_t k = 0; k < phases.size(); ++k)
        ASSERT_EQ (std::bit_cast<std::uint32_t> (sines[k]), std::bit_cast<std::uint32_t> ((float) oscillatorSine (phases[k]))) << phases[k];

    const double outside[] = { -0.5, 2.0e6, std::nan ("") };
    float outsideSines[3];
    oscillatorSinesInRuns (outside, outsideSines, 3, false);
    EXPECT_EQ (outsideSines[0], (float) oscillatorSine (-0.5));
    EXPECT_EQ (outsideSines[1], (float) oscillatorSine (2.0e6));
    EXPECT_TRUE (std::isnan (outsideSines[2]));
}

TEST (FastMath, QuarterTurnSineIsTheLibrarySineOverItsQuarterTurn)
{
    int floatMismatches = 0;
    constexpr int steps = 100003;
    for (int i = 0; i <= steps; ++i)
    {
        const auto x = 1.57079637f * (float) i / (float) steps;
        ASSERT_TRUE (withinQuarterTurn (x)) << x;
        // Worked out in double and rounded once, which makes the reference more exact than a float
        // sine would be.
        const auto expected = (float) std::sin ((double) x);
        const auto actual = quarterTurnSine (x);
        // The permitted error is one float step upwards from the expected value, so it shrinks
        // along with the sine near 0 instead of being a fixed amount.
        ASSERT_LE (std::abs (actual - expected), std::nextafter (expected, 2.0f) - expected) << x;
        floatMismatches += actual != expected ? 1 : 0;
    }
    EXPECT_LE (floatMismatches, 1);
    // The nearest misses: a tiny negative number, the first float past the upper end, and NaN.
    // Both ends themselves belong to the range, as the loop above asserts.
    for (const auto outside : { -1.0e-30f, std::nextafter (1.57079637f, 2.0f), std::nanf ("") })
        EXPECT_FALSE (withinQuarterTurn (outside)) << outside;
}

TEST (FastMath, ChoiceOnTheBitsPicksEitherSideWhole)
{
    const auto bitsOf = [] (float x) { return std::bit_cast<std::uint32_t> (x); };
    // These values would betray a choice made by arithmetic: 0 * infinity is NaN, adding zeros can
    // lose the sign of -0, and a denormal may be flushed to 0.
    const float values[] = { 0.0f, -0.0f, 1.5f, -2.0e-40f, std::numeric_limits<float>::infinity(), std::nanf ("") };
    for (const auto a : values)
        for (const auto b : values)
        {
            EXPECT_EQ (bitsOf (chooseBits (true, a, b)), bitsOf (a));
            EXPECT_EQ (bitsOf (chooseBits (false, a, b)), bitsOf (b));
        }
}

TEST (FastMath, GrowthIsTheLibraryExponentialWithinTwoMillionths)
{
    float worstRelative = 0.0f;
    for (int i = 0; i <= 180000; ++i)
    {
        const auto y = (float) i * 1.0e-4f; // 0 .. 18
        const auto expected = std::exp (y);
        // The error is taken relative to the result because e^18 is about 66 million, where an
        // absolute error would say nothing about the small end.
        worstRelative = std::max (worstRelative, std::abs (growthOf (y) - expected) / expected);
    }
    EXPECT_LT (worstRelative, 2.0e-7f);
}

TEST (FastMath, TanhWithoutBranchesStaysWithinAnEightMillionthOfTheLibrary)
{
    float worst = 0.0f;
    for (int i = -200000; i <= 200000; ++i)
    {
        const auto x = (float) i * 1.0e-4f; // -20 .. 20, through every hand-over
        worst = std::max (worst, std::abs (tanhWithoutBranches (x) - std::tanh (x)));
        // The function has to be exactly odd, bit errors included, so that a symmetric signal
        // gains no offset from it.
        ASSERT_EQ (tanhWithoutBranches (-x), -tanhWithoutBranches (x)) << x;
    }
    EXPECT_LT (worst, 1.2e-7f);

    // tanh (9) is only about 3e-8 below 1, less than the bound above, so the result may be exactly
    // 1 from there on.
    const float saturatedAt[] = { 9.0f, 1.0e30f, std::numeric_limits<float>::infinity() };
    for (const auto x : saturatedAt)
    {
        EXPECT_EQ (tanhWithoutBranches (x), 1.0f) << x;
        EXPECT_EQ (tanhWithoutBranches (-x), -1.0f) << x;
    }
    EXPECT_TRUE (std::isnan (tanhWithoutBranches (std::nanf (""))));
}

TEST (FastMath, TanhStaysWithinAQuarterMillionthOfTheLibrary)
{
    float worst = 0.0f;
    for (int i = -200000; i <= 200000; ++i)
    {
        const auto x = (float) i * 1.0e-4f; // -20 .. 20, through both hand-overs
        worst = std::max (worst, std::abs (fastTanh (x) - std::tanh (x)));
        ASSERT_EQ (fastTanh (-x), -fastTanh (x)) << x;
    }
    EXPECT_LT (worst, 2.5e-7f);

    struct Case
    {
        float x, expected;
    };
    // Exact values, not near ones: zero stays zero, and large or infinite input ends at 1 or -1
    // without turning into NaN.
    const Case edges[] = { { 0.0f, 0.0f }, { std::numeric_limits<float>::infinity(), 1.0f },
                           { -std::numeric_limits<float>::infinity(), -1.0f }, { 1.0e30f, 1.0f } };
    for (const auto& c : edges)
        EXPECT_EQ (fastTanh (c.x), c.expected) << c.x;
    EXPECT_TRUE (std::isnan (fastTanh (std::nanf (""))));
}

TEST (FastMath, TanhOfEachGivesFastTanhBitForBit)
{
    // Both hand-overs from either side, the saturated ends, NaN, zeros and
    // denormals, then a sweep; lengths on and off the working block's edges.
    const auto nudged = [] (float x, float towards) { return std::nextafter (x, towards); };
    std::vector<float> values { 0.0f, -0.0f, 0.004f, nudged (0.004f, 0.0f), -0.004f, nudged (-0.004f, 0.0f), 9.0f, nudged (9.0f, 0.0f),
                                -9.0f, nudged (-9.0f, 0.0f), 1.0e-40f, -1.0e-40f, 1.0e30f, -1.0e30f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), std::nanf ("") };
    for (int i = -1200; i <= 1200; ++i)
        values.push_back ((float) i * 0.01f + 0.003f);

    // Each length takes values from the front, so the special ones, which come first, are met in
    // every length but 1. The full list has 2418 values, 37 times 64 and 50 left over.
    for (const auto length : { (size_t) 1, (size_t) 63, (size_t) 64, (size_t) 65, values.size() })
    {
        std::vector<float> each (values.begin(), values.begin() + (std::ptrdiff_t) length);
        fastTanhEach (each.data(), length);
        for (size_t i = 0; i < length; ++i)
        {
            const auto expected = fastTanh (values[i]);
            ASSERT_EQ (std::memcmp (&each[i], &expected, sizeof (float)), 0) << values[i] << " in " << length;
        }
    }
}

TEST (InlineFilters, DelayLineChunkGivesWhatPushAndPopGive)
{
    // Delays beyond either end and NaN among them; chunks that wrap the line.
    struct Case
    {
        int maximumDelay;
        float lowest, highest;
        size_t chunkLength;
    };
    // The first two rows ask for delays below 0 and above the maximum. In the last, delays of at
    // most 2.5 samples mostly read what the same chunk has just pushed, so a chunk cannot simply
    // read everything before it writes.
    const Case cases[] = { { 0, -1.0f, 3.0f, 7 }, { 10, -2.0f, 12.0f, 256 }, { 481, 0.1f, 481.0f, 256 }, { 481, 0.1f, 2.5f, 37 } };
    for (const auto& c : cases)
    {
        LinearDelayLine bySample, byChunk;
        bySample.setMaximumDelayInSamples (c.maximumDelay);
        byChunk.setMaximumDelayInSamples (c.maximumDelay);

        juce::Random random (c.maximumDelay + 1);
        for (int chunk = 0; chunk < 20; ++chunk)
        {
            std::vector<float> samples (c.chunkLength), delays (c.chunkLength);
            for (size_t k = 0; k < c.chunkLength; ++k)
            {
                samples[k] = random.nextFloat() * 2.0f - 1.0f;
                // From the fourth sample on, every fiftieth delay is NaN; even the chunk of 7
                // contains one.
                delays[k] = k % 50 == 3 ? std::nanf ("") : c.lowest + (c.highest - c.lowest) * random.nextFloat();
            }
            auto expected = samples;
            for (size_t k = 0; k < c.chunkLength; ++k)
            {
                // The sample goes in before the delayed one comes out, so a delay of 0 returns the
                // sample just pushed. The chunk version has to keep that order for each sample.
                bySample.pushSample (expected[k]);
                expected[k] = bySample.popSample (delays[k]);
            }
            byChunk.pushThenPopEach (samples.data(), delays.data(), c.chunkLength);
            ASSERT_EQ (std::memcmp (samples.data(), expected.data(), sizeof (float) * c.chunkLength), 0) << c.maximumDelay << ", chunk " << chunk;
            // The last delay is state as well: a NaN or negative delay in the next chunk falls
            // back on it, so it must match even when the samples already do.
            ASSERT_EQ (byChunk.getDelay(), bySample.getDelay());
        }
    }
}

TEST (InlineFilters, DelayLineAndBiquadGiveTheFrameworkSamplesExactly)
{
    // Delays across the whole line, fractions and the wrap, changing every sample.
    struct Case
    {
        int maximumDelay;
        float lowest, highest;
    };
    const Case cases[] = { { 0, 0.0f, 3.0f }, { 10, 0.0f, 10.0f }, { 441, 0.1f, 441.0f }, { 1000, -5.0f, 1200.0f } };
    for (const auto& c : cases)
    {
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> framework (c.maximumDelay);
        framework.prepare ({ 48000.0, 64, 1 });
        LinearDelayLine line;
        line.setMaximumDelayInSamples (c.maximumDelay);
        EXPECT_EQ (line.getMaximumDelayInSamples(), framework.getMaximumDelayInSamples());

        juce::Random random (c.maximumDelay);
        for (int i = 0; i < 5000; ++i)
        {
            const auto sample = random.nextFloat() * 2.0f - 1.0f;
            const auto delay = c.lowest + (c.highest - c.lowest) * random.nextFloat();
            framework.pushSample (0, sample);
            line.pushSample (sample);
            // The framework's delay line asserts that a delay is in range, so it is given the
            // clamped one: with a maximum of 1000, 1150 becomes 1000. Anything negative becomes
            // -1, which tells it to keep the previous delay, as popSample of our line does by
            // itself.
            const auto clamped = juce::jlimit (0.0f, (float) framework.getMaximumDelayInSamples(), delay);
            ASSERT_EQ (line.popSample (delay), framework.popSample (0, delay < 0.0f ? -1.0f : clamped)) << c.maximumDelay << " at " << i;
        }
    }

    LinearDelayLine line;
    line.setMaximumDelayInSamples (8);
    line.pushSample (0.5f);
    EXPECT_EQ (line.popSample (std::nanf ("")), 0.5f) << "NaN keeps the last delay, 0";
    line.setDelay (std::nanf (""));
    line.pushSample (0.25f);
    // Setting NaN must leave the delay at 0, and -1 asks for the delay as it stands, so the newest
    // sample comes back.
    EXPECT_EQ (line.popSample (-1.0f), 0.25f);

    // The starting coefficients pass the signal through but are already second order, like the
    // design assigned below, so the filter's state has the right size from the start.
    juce::dsp::IIR::Filter<float> frameworkFilter (new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f));
    Biquad biquad;
    // One design feeds both filters, so a difference can only come from the processing.
    const auto design = ArrayDesigns::makePeakFilter (48000.0, 2500.0f, 2.0f, 3.0f);
    *frameworkFilter.coefficients = design;
    biquad.setDesign (design);
    juce::Random random (7);
    for (int i = 0; i < 2000; ++i)
    {
        const auto sample = random.nextFloat() * 2.0f - 1.0f;
        // Equality is exact, so the biquad must keep its float operations in an order that rounds
        // like the framework's; regrouping a sum can already change the last bit.
        ASSERT_EQ (biquad.processSample (sample), frameworkFilter.processSample (sample)) << i;
    }
}
