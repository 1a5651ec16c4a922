// De-esser, compressor and limiter: the curves' worked numbers, steady-state
// and timing behaviour, the limiter's blends and piecewise processing, the
// caches being exact, and every rate and block size surviving.

#include "engine/modules/Compressor.h"
#include "engine/modules/Deess.h"
#include "engine/modules/Limiter.h"
#include "support/AudioChecks.h"
#include "support/CacheChecks.h"
#include "support/ChunkStepping.h"

using namespace tamborel;
using namespace tamborel::test;

namespace
{
// A gain of 0.5 gives -6.02 dB and 10 gives 20 dB. Zero gives minus infinity and a negative gain
// gives NaN, so callers pass magnitudes or ratios of positive gains, not raw samples.
float decibels (float gain) { return 20.0f * std::log10 (gain); }

/** Level of one channel over a window against a sine's amplitude (RMS times root 2),
    so a sine sampled near its zero crossings still reads its true magnitude. */
float sineLevelOver (const juce::AudioBuffer<float>& buffer, int channel, int start, int length)
{
    // A sine of amplitude A has an RMS of A / sqrt 2 over whole cycles, so the product is A again.
    // The windows used below are 12000 samples at 48 kHz, which hold whole cycles: 50 at 200 Hz,
    // 2250 at 9 kHz, 3000 at 12 kHz. A window that cuts a cycle short would bias the reading.
    return buffer.getRMSLevel (channel, start, length) * juce::MathConstants<float>::sqrt2;
}

juce::AudioBuffer<float> sine (float frequency, float amplitude, int numChannels, int numSamples, double rate)
{
    // Every channel gets the same sine, starting at phase zero. The phase is worked out from the
    // sample index in double precision instead of being summed up step by step, so rounding does
    // not build up towards the end of a long buffer.
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate));
    return buffer;
}
} // namespace

// ---------------------------------------------------------------------------
// Compressor
// ---------------------------------------------------------------------------

TEST (CompressorCurve, WorkedNumbersFromTheDesign)
{
    // A row lists the settings first and then what the design must give. A NaN in the curvature or
    // knee output column means there is no expectation for it, and that check is skipped; the
    // make-up, the threshold and the knee top are checked in every row.
    struct Case
    {
        float thresholdDb, ratio;
        float curvature, curvatureTolerance;
        float kneeTopOutputDb, makeupGain, makeupTolerance;
    };
    // The first row can be followed by hand. The knee top is at -12 + 2 = -10 dB and comes out at
    // -10.90 dB. Ten more dB of input at ratio 4 add 2.5 dB, so full scale comes out at -8.40 dB.
    // The make-up of 1.787 is 5.04 dB, which is 0.6 of those 8.40 dB.
    const Case cases[] {
        { -12.0f, 4.0f, 22.9f, 0.1f, -10.90f, 1.787f, 0.001f },
        // The slope 1/20 lies beyond the solve's bounds: it ends next to 10000.
        { -60.0f, 20.0f, 9998.0f, 2.0f, std::numeric_limits<float>::quiet_NaN(), 49.0f, 0.5f },
        // Ratio 1: next to the lower bound, the curve stays within a hair of unity.
        { -12.0f, 1.0f, 0.1f, 0.001f, std::numeric_limits<float>::quiet_NaN(), 1.0004f, 0.0001f },
        // Knee top above full scale: the make-up comes from the knee at level 1, which is 1.
        { 0.0f, 4.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0e-6f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.thresholdDb) + " dB, ratio " + juce::String (c.ratio));
        // The arguments are attack in milliseconds, ratio, threshold in dB and sample rate. Ratio
        // comes before threshold here, the reverse of the order in Case, and as all four are
        // floats the compiler does not notice a swap.
        const auto curve = designCompressorCurve (1.0f, c.ratio, c.thresholdDb, 44100.0f);
        if (! std::isnan (c.curvature))
        {
            EXPECT_NEAR (curve.kneeCurvature, c.curvature, c.curvatureTolerance);
        }
        if (! std::isnan (c.kneeTopOutputDb))
        {
            EXPECT_NEAR (curve.kneeTopOutputDb, c.kneeTopOutputDb, 0.005f);
        }
        EXPECT_NEAR (curve.makeupGain, c.makeupGain, c.makeupTolerance);
        // A threshold of -12 dB is a level of 0.2512, and the knee ends 2 dB higher at 0.3162.
        // That width is the same in every row, whatever the ratio.
        EXPECT_FLOAT_EQ (curve.linearThreshold, std::pow (10.0f, c.thresholdDb / 20.0f));
        EXPECT_FLOAT_EQ (curve.kneeTopLevel, std::pow (10.0f, (c.thresholdDb + 2.0f) / 20.0f));
    }
}

TEST (CompressorCurve, StaticCurveIsUnityBelowThresholdContinuousAtTheKneeAndFollowsTheRatioAbove)
{
    for (const float ratio : { 2.0f, 4.0f, 10.0f })
    {
        SCOPED_TRACE (ratio);
        const auto curve = designCompressorCurve (1.0f, ratio, -20.0f, 48000.0f);
        // Below the threshold the gain has to be exactly 1, so quiet signals are not altered even
        // by rounding; hence the exact comparison here and on the next line. At the threshold
        // itself, where the knee begins, a difference of a millionth is accepted.
        EXPECT_EQ (compressorStaticGain (0.00005f, curve), 1.0f);
        EXPECT_EQ (compressorStaticGain (curve.linearThreshold * 0.999f, curve), 1.0f);
        EXPECT_NEAR (compressorStaticGain (curve.linearThreshold, curve), 1.0f, 1.0e-6f);

        // The two pieces meet at the knee top.
        const auto below = compressorStaticGain (curve.kneeTopLevel * 0.99999f, curve);
        const auto above = compressorStaticGain (curve.kneeTopLevel, curve);
        EXPECT_NEAR (decibels (below), decibels (above), 0.01f);

        // Above the knee, 10 dB more input gives 10 / ratio dB more output.
        const auto level = curve.kneeTopLevel * 2.0f;
        // Output level in dB for a linear input level: the static gain is a factor on the input,
        // so the level has to be multiplied back in before converting.
        const auto outDb = [&] (float l) { return decibels (l * compressorStaticGain (l, curve)); };
        // A factor of 10 to the power 0.5, about 3.162, is 10 dB of level. With the threshold at
        // -20 dB the knee ends at -18 dB, so the two probes sit near -12 and -2 dB, both on the
        // straight part. At ratio 4 the output has to rise by 2.5 dB between them.
        EXPECT_NEAR (outDb (level * std::pow (10.0f, 0.5f)) - outDb (level), 10.0f / ratio, 0.01f);
    }
}

TEST (CompressorCurve, GentleReleaseFloorSplitsTheGainsAtExactlyTwoDecibels)
{
    // The release decides by the floor what it would decide by the gain's level:
    // the same on every float in a band around it and at a few far ones.
    const auto floor = compressorGentleReleaseFloor();
    // Two decibels down is a factor of 0.7943. This check is only approximate because the floor
    // has to match where the rounded logarithm crosses 2 dB, which can lie a few floats away from
    // the rounded power; the loops below pin down the exact float.
    EXPECT_NEAR (floor, std::pow (10.0f, -0.1f), 1.0e-6f);
    // This is the decision in its decibel form, in single precision on purpose. Its rounding is
    // part of what the floor has to reproduce, so doing the sum in double would move the boundary
    // and test something else.
    const auto gentle = [] (float gain) { return -(20.0f * std::log10 (gain)) <= 2.0f; };
    auto gain = floor;
    // Steps down 4096 neighbouring floats so that the next loop, which climbs 8192, passes the
    // floor in its middle: 4096 values below it, then the floor itself, then 4095 above. No float
    // in between is skipped, so a boundary that is off by a single float fails.
    for (int step = 0; step < 4096; ++step)
        gain = std::nextafter (gain, 0.0f);
    for (int step = 0; step < 8192; ++step, gain = std::nextafter (gain, 2.0f))
        ASSERT_EQ (gain >= floor, gentle (gain)) << gain;
    // The pair 0.79 and 0.8 brackets the boundary from further out: they are 2.05 dB and 1.94 dB
    // down, so the first has to fall on the steep side and the second on the gentle side.
    for (const float far : { 1.0e-9f, 0.001f, 0.5f, 0.79f, 0.8f, 0.99f, 1.0f })
        EXPECT_EQ (far >= floor, gentle (far)) << far;
}

TEST (CompressorModule, TransferStoresTheLinearThresholdAndInverseRatio)
{
    CompressorModule compressor;
    compressor.setThreshold (-20.0f);
    compressor.setThresholdRange (-20.0f);
    compressor.setRatio (4.0f);
    compressor.setRatioRange (4.0f);
    // The values are read without prepare or process having run, so the setters alone have to
    // bring them up to date: -20 dB becomes 0.1 and ratio 4 becomes 1 / 4.
    EXPECT_FLOAT_EQ (compressor.getLinearThreshold(), 0.1f);
    EXPECT_FLOAT_EQ (compressor.getInverseRatio(), 0.25f);
    // Moving only the range ends must leave both getters where they were, since they report the
    // values given to setThreshold and setRatio and not the far end of a sweep.
    compressor.setThresholdRange (-40.0f);
    compressor.setRatioRange (10.0f);
    EXPECT_FLOAT_EQ (compressor.getLinearThreshold(), 0.1f);
    EXPECT_FLOAT_EQ (compressor.getInverseRatio(), 0.25f);
}

TEST (CompressorModule, SteadyGainMatchesTheStaticCurveWithMakeup)
{
    constexpr double rate = 48000.0;
    struct Case
    {
        float level;
    };
    // Below the threshold, inside the knee, above the knee, loud.
    const Case cases[] { { 0.1f }, { 0.27f }, { 0.5f }, { 1.0f }, { 4.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        const auto configure = [] (CompressorModule& m) {
            m.setThreshold (-12.0f);
            m.setThresholdRange (-12.0f);
            m.setRatio (4.0f);
            m.setRatioRange (4.0f);
            m.setMix (100.0f);
            m.setMixRange (100.0f);
        };
        // One second of a constant signal gives the detector and the smoother time to settle, so
        // that the last sample shows the static gain alone. Both ends of each setting are equal,
        // which keeps the curve from moving meanwhile.
        const auto output = renderModule<CompressorModule> (configure, constantSignal (c.level, 2, (int) rate), rate, 512);
        const auto curve = designCompressorCurve (1.0f, 4.0f, -12.0f, (float) rate);
        // For a level of 0.5, which is -6.02 dB, the curve gives -10.90 + 3.98 / 4 = -9.90 dB. The
        // make-up of 5.04 dB lifts that to about -4.86 dB, an output near 0.571.
        const auto expected = c.level * curve.makeupGain * compressorStaticGain (c.level, curve);
        // The output is divided by the expectation, so the tolerance is half a percent of the
        // value at every level and not a fixed amount that would be lax for 0.1 and strict for 4.
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR (output.getSample (channel, output.getNumSamples() - 1) / expected, 1.0f, 0.005f);
    }
}

TEST (CompressorModule, AttackIsInstantInTheDetectorAndEasedInTheSmoother)
{
    CompressorModule compressor;
    compressor.setMix (100.0f);
    compressor.setMixRange (100.0f);
    compressor.setAttack (10.0f);
    compressor.setAttackRange (10.0f);
    compressor.prepare ({ 48000.0, 512, 3 });

    // The module's threshold and ratio are not set in this test, so -12 dB and 4 have to be its
    // defaults. If those defaults change, this reference curve has to change with them.
    const auto curve = designCompressorCurve (10.0f, 4.0f, -12.0f, 48000.0f);
    const auto target = compressorStaticGain (1.0f, curve);

    // A single full-scale sample on channel 1 is enough to tell the two stages apart: the detector
    // has to be at its target already, while the smoother has barely left its resting value of 1.
    compressor.process (1.0f, 1, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ (compressor.getDetectorGain (1), target);
    // The smoother holds an arc of the gain, not the gain: asin scaled by 2 / pi, which maps 0 to
    // 0 and 1 to 1. The target gain here is about -8.4 dB or 0.38, whose arc is about 0.248.
    // Comparing the smoothed value with the plain gain would be wrong.
    const auto targetArc = std::asin (target) * 2.0f / juce::MathConstants<float>::pi;
    EXPECT_GT (compressor.getSmoothedGain (1), targetArc + 0.1f);

    // Channel 2 shares the slot of channel 1; channel 0 is untouched.
    for (int i = 0; i < 4800; ++i)
        compressor.process (1.0f, 2, 0, 0, 0, 0);
    // Only channel 2 was fed in the loop, for 100 ms or ten attack times, yet the state is read
    // through channel 1. It can arrive at the target only if both indices lead to the same slot.
    EXPECT_NEAR (compressor.getSmoothedGain (1), targetArc, 0.01f);
    EXPECT_EQ (compressor.getDetectorGain (0), 1.0f);
    EXPECT_EQ (compressor.getSmoothedGain (0), 1.0f);
}

TEST (CompressorModule, ReleaseRisesFiveDecibelsPerReleaseTime)
{
    constexpr float rate = 48000.0f;
    for (const float releaseMs : { 50.0f, 200.0f, 1000.0f })
    {
        SCOPED_TRACE (releaseMs);
        CompressorModule compressor;
        compressor.setMix (100.0f);
        compressor.setMixRange (100.0f);
        compressor.setThreshold (-40.0f);
        // A low threshold and a high ratio push the gain far down, by more than 35 dB for a
        // full-scale input. That leaves ample room for the 5 dB rise measured below to end well
        // short of unity.
        compressor.setThresholdRange (-40.0f);
        compressor.setRatio (20.0f);
        compressor.setRatioRange (20.0f);
        compressor.setRelease (releaseMs);
        compressor.setReleaseRange (releaseMs);
        compressor.prepare ({ rate, 512, 1 });
        for (int i = 0; i < 4800; ++i)
            compressor.process (1.0f, 0, 0, 0, 0, 0);

        // Quiet input: the smoother climbs back by 5 dB per release time while it
        // stays below the detector (which recovers within a few milliseconds).
        const auto start = compressor.getSmoothedGain (0);
        // A release of 200 ms at 48 kHz is 9600 samples, so the smoother has to climb 5 / 9600 dB
        // per sample. The longer releases test the same slope in finer steps.
        const auto releaseSamples = (int) (releaseMs * rate / 1000.0f);
        for (int i = 0; i < releaseSamples; ++i)
            compressor.process (0.00001f, 0, 0, 0, 0, 0);
        // Guards the measurement that follows: a smoother that had already reached 1 would have
        // stopped rising, and the ratio to its start would no longer show the slope.
        ASSERT_LT (compressor.getSmoothedGain (0), 1.0f);
        EXPECT_NEAR (decibels (compressor.getSmoothedGain (0) / start), 5.0f, 0.05f);
        // The first stage never exceeds unity.
        EXPECT_LE (compressor.getDetectorGain (0), 1.0f);
    }
}

TEST (CompressorModule, MixZeroAppliesOnlyTheGains)
{
    // The empty configuration leaves every other setting of the module at its default.
    expectMixZeroGives<CompressorModule> ([] (CompressorModule&) {}, 6.0f, -3.0f, true, { 48000.0, 2048, 512 });
}

// The chunk loop runs each of the gain's stages over a whole chunk while the
// curve holds still, and frame by frame otherwise; either way it must give
// what process() gives, through bad samples, dry stretches and odd channels.
TEST (CompressorModule, ChunkLoopMatchesSampleBySampleThroughBadInputAndMixDropouts)
{
    // Each case chooses the start and end of the mix sweep and whether the curve's settings move.
    // A negative mix start makes the module dry until the sweep passes zero: from -30 to 30 that
    // happens halfway.
    struct Case
    {
        const char* name;
        float mixFrom, mixTo;
        bool curveSweeping;
        int channels;
    };
    const Case cases[] { { "steady", 60.0f, 60.0f, false, 2 },
                         { "mix sweeping", 40.0f, 100.0f, false, 2 },
                         { "mix from zero", 0.0f, 100.0f, false, 2 },
                         { "dry for half the slice", -30.0f, 30.0f, false, 2 },
                         { "curve sweeping", 60.0f, 60.0f, true, 2 },
                         { "steady, one channel", 60.0f, 60.0f, false, 1 },
                         { "steady, three channels", 60.0f, 60.0f, false, 3 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        // Gives the far end of a setting's sweep. When the curve is meant to hold still it returns
        // the start value, so both ends are equal and threshold, ratio, attack and release stay
        // put together.
        const auto range = [&c] (float from, float to) { return c.curveSweeping ? to : from; };
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<CompressorModule> (
            [&] (CompressorModule& m) {
                // The input gain sweeps over 12 dB in every case, including those named steady;
                // that word refers to the mix and the curve only.
                m.setInput (6.0f), m.setInputRange (-6.0f); // levels below, in and beyond the knee
                m.setThreshold (-24.0f), m.setThresholdRange (range (-24.0f, -6.0f));
                m.setRatio (8.0f), m.setRatioRange (range (8.0f, 2.0f));
                m.setAttack (2.0f), m.setAttackRange (range (2.0f, 20.0f));
                m.setRelease (50.0f), m.setReleaseRange (range (50.0f, 300.0f));
                m.setMix (c.mixFrom), m.setMixRange (c.mixTo);
            },
            input, 2400, c.channels))
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// De-esser
// ---------------------------------------------------------------------------

TEST (DeessBandGain, TakesThreeQuartersOfTheOvershoot)
{
    // The expected gain is -0.75 times the overshoot in dB and 0 dB where there is none. An
    // envelope at 0 dB over a threshold of -40 dB therefore gives -30 dB, and one exactly at the
    // threshold is not reduced.
    struct Case
    {
        float envelopeDb, thresholdDb, expectedDb;
    };
    const Case cases[] {
        { -8.0f, -20.0f, -9.0f }, // 12 dB over: 9 dB down
        { -20.0f, -20.0f, 0.0f },
        { -30.0f, -20.0f, 0.0f },
        { 0.0f, -40.0f, -30.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (decibels (deessBandGain (std::pow (10.0f, c.envelopeDb / 20.0f), c.thresholdDb)), c.expectedDb, 1.0e-4f);
    // An envelope of zero has no finite level in decibels. It has to give exactly 1, since an
    // infinity or NaN from the logarithm would end up in the band's gain.
    EXPECT_EQ (deessBandGain (0.0f, -50.0f), 1.0f);
}

TEST (DeessSplit, MatchesTwoFrameworkLinkwitzRileyFiltersExactly)
{
    constexpr double rate = 44100.0;
    juce::dsp::LinkwitzRileyFilter<float> lowReference, highReference;
    lowReference.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    highReference.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    // The references are prepared for one channel because only channel 0 of each is used. Their
    // sample rate has to equal the one given to the split, or the coefficients differ and no
    // sample would match.
    for (auto* f : { &lowReference, &highReference })
        f->prepare ({ rate, 512, 1 });

    LinkwitzRileySplit split;
    split.setSampleRate (rate);

    const auto noise = makeSignal (Signal::fullScaleNoise, 1, 20000, rate);
    for (int i = 0; i < noise.getNumSamples(); ++i)
    {
        // Held for a while, then sweeping every sample.
        const auto cutoff = i < 10000 ? 5000.0f : 1000.0f + (float) (i - 10000) * 0.9f;
        // All three get the cutoff before the sample is processed. During the first half this
        // repeats the same value each time, which must not disturb the filters' state. At sample
        // 10000 it drops from 5000 to 1000 Hz and then climbs by 0.9 Hz per sample to just under
        // 10 kHz.
        lowReference.setCutoffFrequency (cutoff);
        highReference.setCutoffFrequency (cutoff);
        split.setCutoff (cutoff);
        const auto x = noise.getSample (0, i);
        float low = 0.0f, high = 0.0f;
        split.process (x, low, high);
        // The calls inside these two assertions also advance the reference filters by one sample.
        // Each has to run exactly once per pass; removing one, or calling it again to print a
        // value, puts that reference out of step with the split.
        ASSERT_EQ (low, lowReference.processSample (0, x)) << i;
        ASSERT_EQ (high, highReference.processSample (0, x)) << i;
    }
}

TEST (DeessModule, QuietSignalPassesWithItsMagnitude)
{
    // Below the threshold the two bands sum back to an all-pass.
    constexpr double rate = 48000.0;
    for (const float frequency : { 200.0f, 5000.0f, 12000.0f })
    {
        SCOPED_TRACE (frequency);
        // The tone's amplitude of 0.25 is about -12 dB, safely under the 0 dB threshold, so
        // neither band should be turned down and any change of level comes from the split and its
        // sum.
        const auto output = renderModule<DeessModule> ([] (DeessModule& m) {
            m.setMix (100.0f);
            m.setMixRange (100.0f);
            m.setThreshold (0.0f);
            m.setThresholdRange (0.0f);
        }, sine (frequency, 0.25f, 2, 24000, rate), rate, 512);
        // Only the second half is measured, leaving the first 12000 samples for the filters to
        // settle. The level is compared and not the samples, because an all-pass shifts the phase
        // and the waveforms do not line up.
        EXPECT_NEAR (decibels (sineLevelOver (output, 0, 12000, 12000) / 0.25f), 0.0f, 0.02f);
    }
}

TEST (DeessModule, ToneTwelveDecibelsOverTheThresholdLosesNine)
{
    constexpr double rate = 48000.0;
    constexpr float amplitude = 0.5f;
    const auto toneDb = decibels (amplitude);
    const auto output = renderModule<DeessModule> ([toneDb] (DeessModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        // The crossover is set more than three octaves below the 9 kHz tone, so practically all of
        // the tone lands in the high band and that band's reduction shows in full at the output.
        m.setFreq (1000.0f);
        m.setFreqRange (1000.0f);
        // An amplitude of 0.5 is -6.02 dB, which puts the threshold at -18.02 dB. Three quarters
        // of the 12 dB in between are the 9 dB expected below.
        m.setThreshold (toneDb - 12.0f);
        m.setThresholdRange (toneDb - 12.0f);
    }, sine (9000.0f, amplitude, 2, 24000, rate), rate, 512);
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_NEAR (decibels (sineLevelOver (output, channel, 12000, 12000) / amplitude), -9.0f, 0.25f);
}

TEST (DeessModule, MixZeroAppliesOnlyTheGainsAndThirdChannelSharesTheSecond)
{
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 1024, 48000.0);
    // The mix is not set here, so this part relies on a new module being fully dry by default. The
    // output then has to be the input times the gain to the last bit, with no trace of the
    // crossover.
    const auto output = renderModule<DeessModule> ([] (DeessModule& m) {
        m.setInput (-6.0f);
        m.setInputRange (-6.0f);
    }, input, 48000.0, 64);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (1, i), input.getSample (1, i) * decibelGain (-6.0f));

    // Three channels prepared: the third runs on the second's state.
    auto shared = std::make_unique<DeessModule>();
    auto twoChannel = std::make_unique<DeessModule>();
    for (auto* m : { shared.get(), twoChannel.get() })
    {
        m->setMix (100.0f);
        m->setMixRange (100.0f);
        m->setThreshold (-40.0f);
        m->setThresholdRange (-40.0f);
    }
    shared->prepare ({ 48000.0, 512, 3 });
    twoChannel->prepare ({ 48000.0, 512, 2 });
    // Both modules get the same samples, one on channel 2 and the other on channel 1, and have to
    // agree exactly. The shared module's channel 1 is deliberately not run as well: two channels
    // on one state would advance it twice per sample.
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (shared->process (input.getSample (0, i), 2, 0, 0, 0, 0), twoChannel->process (input.getSample (0, i), 1, 0, 0, 0, 0));
}

// With the crossover and threshold holding still the chunk loop runs each
// stage over the whole chunk, and frame by frame otherwise; either way it must
// give what process() gives, through bad samples, dry stretches and odd channels.
TEST (DeessModule, ChunkLoopMatchesSampleBySampleThroughBadInputAndMixDropouts)
{
    // The frequency starts at 4000 Hz and the threshold at -30 dB in every case; only their ends
    // are listed. A row holds one of them still by repeating its start value, as the steady rows
    // do for both.
    struct Case
    {
        const char* name;
        float mixFrom, mixTo, freqTo, thresholdTo;
        int channels;
    };
    const Case cases[] { { "steady", 60.0f, 60.0f, 4000.0f, -30.0f, 2 },
                         { "mix sweeping", 40.0f, 100.0f, 4000.0f, -30.0f, 2 },
                         { "dry for half the slice", -30.0f, 30.0f, 4000.0f, -30.0f, 2 },
                         { "frequency sweeping", 60.0f, 60.0f, 9000.0f, -30.0f, 2 },
                         { "threshold sweeping", 60.0f, 60.0f, 4000.0f, -6.0f, 2 },
                         { "steady, one channel", 60.0f, 60.0f, 4000.0f, -30.0f, 1 },
                         { "steady, three channels", 60.0f, 60.0f, 4000.0f, -30.0f, 3 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<DeessModule> (
            [&] (DeessModule& m) {
                // The input gain moves in the steady cases too, so the whole-chunk path is also
                // tested with a gain that differs from sample to sample.
                m.setInput (6.0f), m.setInputRange (-6.0f);
                m.setFreq (4000.0f), m.setFreqRange (c.freqTo);
                m.setThreshold (-30.0f), m.setThresholdRange (c.thresholdTo);
                m.setMix (c.mixFrom), m.setMixRange (c.mixTo);
            },
            input, 2400, c.channels))
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// Limiter
// ---------------------------------------------------------------------------

namespace
{
/** Runs the limiter the way the engine does: once per block, after the chain. */
juce::AudioBuffer<float> renderLimiter (const std::function<void (LimiterModule&)>& configure, const juce::AudioBuffer<float>& input,
                                        double rate, int preparedBlockSize, int blockLength, long* allocations = nullptr)
{
    auto limiter = std::make_unique<LimiterModule>();
    // The settings go in before prepare and reset, so the limiter starts from them and the first
    // block does not contain a change away from the defaults.
    configure (*limiter);
    limiter->prepare ({ rate, (juce::uint32) preparedBlockSize, (juce::uint32) input.getNumChannels() });
    limiter->reset();
    // The copy is processed in place and made before the allocation guard exists, so its own
    // memory is not counted. Anything that allocates for the test's sake has to stay above the
    // guard.
    auto output = input;
    juce::ScopedNoDenormals noDenormals;
    AllocationGuard guard;
    for (int start = 0; start < output.getNumSamples(); start += blockLength)
    {
        // The last block is cut to what remains. The block length is independent of the prepared
        // size and may exceed it, which is how the callers hand over oversized blocks.
        const auto length = juce::jmin (blockLength, output.getNumSamples() - start);
        limiter->process (juce::dsp::AudioBlock<float> (output).getSubBlock ((size_t) start, (size_t) length), {});
    }
    if (allocations != nullptr)
        *allocations = guard.count();
    return output;
}
} // namespace

TEST (LimiterModule, FullyWetIsTheFrameworkLimiterSampleForSample)
{
    // The module writes the framework limiter's stages out itself: fully wet, it
    // must give that limiter's output bit for bit, also while a new threshold
    // glides in and on loud input that every stage works on.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    const juce::dsp::ProcessSpec spec { rate, (juce::uint32) blockSize, 2 };
    LimiterModule limiter;
    limiter.setMix (100.0f);
    limiter.setMixRange (100.0f);
    limiter.setThreshold (-12.0f);
    limiter.setThresholdRange (-12.0f);
    limiter.setRelease (30.0f);
    limiter.setReleaseRange (30.0f);
    limiter.prepare (spec);
    juce::dsp::Limiter<float> framework;
    framework.prepare (spec);
    framework.setThreshold (-12.0f);
    framework.setRelease (30.0f);
    // Resetting after the settings makes the framework's make-up gain start at its target. Without
    // it, that gain would still be gliding from its earlier value in the first block, and the
    // comparison would fail there.
    framework.reset();

    auto ours = makeSignal (Signal::plus24dBNoise, 2, 48000, rate);
    auto theirs = ours;
    for (int start = 0; start < ours.getNumSamples(); start += blockSize)
    {
        // The change has to fall on a block start to be seen: 24064 is 94 times 256. With a block
        // size that does not divide it, this branch would not run and the test would pass without
        // covering the glide.
        if (start == 24064)
        {
            // Both ends move together, so the module sees a jump to a new fixed threshold, as the
            // framework does, and not a sweep.
            limiter.setThreshold (-3.0f);
            limiter.setThresholdRange (-3.0f);
            framework.setThreshold (-3.0f);
        }
        const auto length = (size_t) juce::jmin (blockSize, ours.getNumSamples() - start);
        limiter.process (juce::dsp::AudioBlock<float> (ours).getSubBlock ((size_t) start, length), {});
        auto block = juce::dsp::AudioBlock<float> (theirs).getSubBlock ((size_t) start, length);
        framework.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    EXPECT_TRUE (bitIdentical (ours, theirs));
}

TEST (LimiterModule, MixZeroFiftyAndHundred)
{
    constexpr double rate = 48000.0;
    const auto input = makeSignal (Signal::plus24dBNoise, 2, 4800, rate);
    const auto render = [&] (float mixPercent) {
        return renderLimiter ([mixPercent] (LimiterModule& m) {
            m.setMix (mixPercent);
            m.setMixRange (mixPercent);
            m.setThreshold (-6.0f);
            m.setThresholdRange (-6.0f);
            m.setOutput (-6.0f);
            m.setOutputRange (-6.0f);
        }, input, rate, 512, 512);
    };

    const auto off = render (0.0f);
    // The dry path must apply the output gain and nothing else, hence the exact comparison
    // although the input is far above full scale.
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (off.getSample (0, i), input.getSample (0, i) * decibelGain (-6.0f));

    const auto full = render (100.0f);
    // The fully wet signal stays within full scale before the output gain, so the ceiling is the
    // -6 dB gain itself, about 0.501, with a hair for rounding. The lower bound on the next line
    // rules out a limiter that keeps the ceiling by being far too quiet.
    EXPECT_LE (peakOf (full), decibelGain (-6.0f) * 1.000001f);
    EXPECT_GT (peakOf (full), decibelGain (-6.0f) * 0.9f);

    const auto half = render (50.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            // Dividing by the output gain recovers the limited signal as it was before that gain,
            // because the blend takes place ahead of it. A limited sample of 1 with an input of 8
            // blends to 4.5 and leaves as about 2.26.
            const auto limited = full.getSample (c, i) / decibelGain (-6.0f);
            const auto expected = (limited * 0.5f + input.getSample (c, i) * 0.5f) * decibelGain (-6.0f);
            // The allowance grows with the input sample, since the dry half can be many times full
            // scale and its rounding error grows with it. The small constant covers samples near
            // zero.
            ASSERT_NEAR (half.getSample (c, i), expected, 1.0e-5f * std::abs (input.getSample (c, i)) + 1.0e-6f);
        }
}

TEST (LimiterModule, InfiniteAndNotANumberSamplesBecomeSilence)
{
    for (const float mixPercent : { 50.0f, 100.0f })
    {
        SCOPED_TRACE (mixPercent);
        auto input = makeSignal (Signal::sine440, 2, 1024, 48000.0);
        // The three bad samples sit in different frames and cover both channels. At a mix of 50
        // the dry path would carry them straight to the output, so they have to be silenced before
        // the blend and not just inside the limiter.
        input.setSample (0, 300, std::numeric_limits<float>::infinity());
        input.setSample (1, 301, -std::numeric_limits<float>::infinity());
        input.setSample (0, 302, std::numeric_limits<float>::quiet_NaN());
        const auto output = renderLimiter ([mixPercent] (LimiterModule& m) {
            m.setMix (mixPercent);
            m.setMixRange (mixPercent);
        }, input, 48000.0, 512, 512);
        // Checks the samples after the bad ones as well, including the whole second block: an
        // infinity or NaN kept in an envelope would spoil everything that follows.
        EXPECT_TRUE (allFinite (output));
        EXPECT_EQ (output.getSample (0, 300), 0.0f);
        EXPECT_EQ (output.getSample (1, 301), 0.0f);
        EXPECT_EQ (output.getSample (0, 302), 0.0f);
    }
}

TEST (LimiterModule, BlocksLongerThanPreparedRunInPiecesWithoutAJump)
{
    constexpr double rate = 48000.0;
    const auto input = makeSignal (Signal::plus24dBNoise, 2, 8192, rate);
    const auto configure = [] (LimiterModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setThreshold (-12.0f);
        m.setThresholdRange (-12.0f);
        m.setRelease (50.0f);
        m.setReleaseRange (50.0f);
    };
    // Prepared for 512, handed 4096 at a time: the same as 512 at a time.
    long allocations = -1;
    const auto oversized = renderLimiter (configure, input, rate, 512, 4096, &allocations);
    const auto fitting = renderLimiter (configure, input, rate, 512, 512);
    EXPECT_TRUE (bitIdentical (oversized, fitting));
    EXPECT_EQ (allocations, 0);
    EXPECT_LE (peakOf (oversized), 1.0f);

    // Here the limiter is prepared for the largest size, so every block fits and only the way the
    // signal is divided differs, down to single samples.
    expectBlockSizeInvariant ([&] (int blockSize) { return renderLimiter (configure, input, rate, 4096, blockSize); }, { 1, 7, 512, 4096 });
}

namespace
{
struct SweepCase
{
    const char* name;
    // The from and to values are the two ends of each sweep; equal ends hold a setting still. The
    // output gain is not listed because it is derived from the input pair.
    float mixFrom, mixTo, thresholdFrom, thresholdTo, inputFrom, inputTo;
    int follow, channels;
};

/** Renders through a limiter set up for the case, sample after sample: one-sample
    blocks through process() (closeEvery 0), or closeEverySample over stretches
    of closeEvery samples, as the engine hands them. Each sample is closed with
    the positions after it; halfway the threshold jumps, so the make-up glides. */
ChannelSamples closeEachSample (const SweepCase& c, const ChannelSamples& input, int closeEvery)
{
    constexpr int sliceLength = 2400;
    const auto length = (int) input[0].size();
    std::vector<ChainPosition> after ((size_t) length);
    // Positions count from 1 because they are those after the sample. Sample 2399 closes its slice
    // with 2400 of 2400, and sample 2400 opens the next with 1 of 2400, while the second pair,
    // twice as long, reads 2401 of 4800.
    for (int n = 0; n < length; ++n)
        after[(size_t) n] = { n % sliceLength + 1, sliceLength, n % (2 * sliceLength) + 1, 2 * sliceLength };

    LimiterModule limiter;
    limiter.setFollow (c.follow);
    limiter.setMix (c.mixFrom), limiter.setMixRange (c.mixTo);
    limiter.setThreshold (c.thresholdFrom), limiter.setThresholdRange (c.thresholdTo);
    limiter.setRelease (20.0f), limiter.setReleaseRange (20.0f);
    limiter.setInput (c.inputFrom), limiter.setInputRange (c.inputTo);
    // The output sweep is the input's, negated and with its ends exchanged, so both gains move in
    // the same direction. An input from 12 to -6 dB gives an output from 6 to -12 dB, and the two
    // do not cancel out.
    limiter.setOutput (-c.inputTo), limiter.setOutputRange (-c.inputFrom);
    limiter.prepare ({ 48000.0, 512, (juce::uint32) input.size() });

    auto rendered = input;
    std::vector<float*> pointers;
    // The pointers lead into the vectors of the copy, which is processed in place. Resizing any of
    // them after this point would leave the pointers dangling.
    for (auto& channel : rendered)
        pointers.push_back (channel.data());
    // With 6000 samples the jump comes at 3000, which is 600 samples into the second slice, so the
    // make-up glides while the sweeps are under way.
    const auto jump = length / 2;
    for (int start = 0, count = 0; start < length; start += count)
    {
        if (start == jump)
            limiter.setThreshold (c.thresholdFrom - 9.0f), limiter.setThresholdRange (c.thresholdTo - 9.0f);
        // A stretch is cut short so that one begins exactly at the jump; otherwise the test above
        // would step over it. With 256 the stretches reach 2816 and the next takes 184 samples. A
        // closeEvery of 0 counts as 1 here, which keeps the loop moving.
        count = std::min (std::max (1, closeEvery), (start < jump ? jump : length) - start);
        // The two calls take their positions differently. The block gets the single position
        // belonging to its sample. closeEverySample gets the channels' full pointers plus a start
        // index, but a position array already advanced to that start, so its entry 0 belongs to
        // the first sample of the stretch.
        if (closeEvery == 0)
            limiter.process (juce::dsp::AudioBlock<float> (pointers.data(), pointers.size(), (size_t) start, 1), after[(size_t) start]);
        else
            limiter.closeEverySample (pointers.data(), (int) pointers.size(), start, count, after.data() + start);
    }
    return rendered;
}
} // namespace

// While a setting sweeps, the engine closes every sample through
// closeEverySample, which runs the stages over whole stretches where it may;
// it must give what one-sample blocks give, through bad samples, dry samples,
// a gliding make-up and a threshold that moves between samples.
TEST (LimiterModule, ClosingEverySampleMatchesOneSampleBlocks)
{
    const SweepCase cases[] { { "mix sweeping", 60.0f, 100.0f, -6.0f, -6.0f, 0.0f, 0.0f, 0, 2 },
                              { "mix from zero", 0.0f, 100.0f, -6.0f, -6.0f, 0.0f, 0.0f, 0, 2 },
                              { "dry for half the slice", -30.0f, 30.0f, -6.0f, -6.0f, 0.0f, 0.0f, 0, 2 },
                              { "threshold sweeping", 60.0f, 60.0f, -12.0f, -1.0f, 0.0f, 0.0f, 0, 2 },
                              { "input and output sweeping", 80.0f, 80.0f, -6.0f, -6.0f, 12.0f, -6.0f, 0, 2 },
                              { "fully wet, following the period", 100.0f, 100.0f, -6.0f, -6.0f, 6.0f, 6.0f, 1, 2 },
                              { "one channel", 50.0f, 99.95f, -3.0f, -3.0f, 6.0f, 0.0f, 0, 1 },
                              { "three channels", 50.0f, 90.0f, -6.0f, -6.0f, 6.0f, 6.0f, 0, 3 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto input = noiseWithBadSamples (c.channels, 6000);
        const auto expected = closeEachSample (c, input, 0);
        // Neither length divides the 2400-sample slice, so slice ends fall inside a stretch and
        // the sweeps have to start over in its middle. The odd 37 also leaves remainders for code
        // that works in even groups.
        for (const auto stretch : { 256, 37 })
        {
            const auto rendered = closeEachSample (c, input, stretch);
            // The samples are compared as bit patterns. That tells 0 from -0, which compare equal
            // as floats, and it would accept identical NaNs, which do not.
            for (size_t ch = 0; ch < input.size(); ++ch)
                for (size_t n = 0; n < input[ch].size(); ++n)
                    ASSERT_EQ (std::bit_cast<std::uint32_t> (rendered[ch][n]), std::bit_cast<std::uint32_t> (expected[ch][n]))
                        << "stretch " << stretch << ", channel " << ch << ", sample " << n;
        }
    }
}

TEST (LimiterModule, SurvivesEveryRateAndBlockSize)
{
    for (auto sampleRate : tortureSampleRates)
        for (auto blockSize : tortureBlockSizes)
            for (auto signal : tortureSignals)
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, block " + juce::String (blockSize) + ", " + signalName (signal));
                const auto input = makeSignal (signal, 2, (int) (sampleRate * 0.2), sampleRate);
                long allocations = -1;
                const auto output = renderLimiter ([] (LimiterModule& m) {
                    m.setMix (70.0f);
                    m.setMixRange (70.0f);
                    // Only the start of the threshold and of the release is set; their range ends
                    // keep the defaults.
                    m.setThreshold (-30.0f); // clamped to -24
                    m.setRelease (500.0f);   // clamped to 100
                    m.setInput (24.0f);
                    m.setInputRange (24.0f);
                }, input, sampleRate, 512, blockSize, &allocations);
                // Mix 70 % still blends in 30 % of the +24 dB input.
                ASSERT_TRUE (allFinite (output));
                ASSERT_FALSE (hasDenormals (output));
                // The wet part is at most 0.7. In the dry part each 16 rounds up the 15.85 of 24
                // dB, once for the input gain and once for a signal that is itself 24 dB over full
                // scale. The bound comes to 77.5.
                ASSERT_LT (peakOf (output), 0.7f + 0.3f * 16.0f * 16.0f);
                ASSERT_EQ (allocations, 0);
            }
}

// ---------------------------------------------------------------------------
// Caches and torture
// ---------------------------------------------------------------------------

// The release and attack take their most frequent steps from the curve rather
// than working them out per sample: the same floats the full formulas give.
TEST (CompressorCurve, StoredStepsAreTheStepsWorkedOutAfresh)
{
    struct Case
    {
        float attackMs, ratio, thresholdDb, sampleRate;
    };
    // The rows go to the extremes of the attack length: 0.1 ms at 22050 Hz is about two samples,
    // while 100 ms at 192 kHz is 19200.
    const Case cases[] = { { 1.0f, 4.0f, -12.0f, 48000.0f }, { 0.1f, 20.0f, -60.0f, 22050.0f }, { 100.0f, 1.5f, 0.0f, 192000.0f },
                           { 30.0f, 10.0f, -24.0f, 44100.0f } };
    for (const auto& c : cases)
    {
        const auto curve = designCompressorCurve (c.attackMs, c.ratio, c.thresholdDb, c.sampleRate);
        for (const auto gain : { compressorGentleReleaseFloor(), 0.9f, 1.0f })
        {
            const auto targetDb = 20.0f * std::log10 (gain);
            // All three gains are at most 2 dB down, so the maximum is 2 for each and the step no
            // longer depends on the gain. That is why one stored value can serve them all. It
            // holds at the floor only because the decibels there do not round above 2.
            EXPECT_EQ (curve.gentleReleaseStep, std::pow (10.0f, 0.05f * std::max (2.0f, -targetDb) * curve.inverseStepLength) - 1.0f) << gain;
        }
        // The base of the power is fixed at 0.5 for small overshoots, which leaves the attack
        // length as the only variable. Exact equality is required, as stored and fresh steps have
        // to be interchangeable.
        EXPECT_EQ (curve.smallOvershootStep, 1.0f - std::pow (0.5f, curve.inverseAttackLength)) << c.attackMs;
    }
}

// What the de-esser and the compressor keep in a SettingCache: each input of
// the function (a setting, a level, the rate) moving on its own.
TEST (DynamicsCaches, EachWorksItsFunctionOutAgainWhenAndOnlyWhenAnInputMoves)
{
    // Consecutive rows are either equal, where the stored result has to be kept, or differ in one
    // input. Were frequency and rate to move together, a cache that ignored one of them would go
    // unnoticed.
    expectCacheFollowsItsInputs<designCrossover> ({ { 4000.0f, 48000.0 }, { 4000.0f, 48000.0 }, { 7000.0f, 48000.0 }, { 7000.0f, 44100.0 },
                                                   { 7000.0f, 44100.0 }, { 4000.0f, 44100.0 } });
    // The half-decibel move from -20 to -20.5 shows that a small change counts as a change too.
    expectCacheFollowsItsInputs<deessThresholdLevels> ({ { -30.0f }, { -30.0f }, { -20.0f }, { -20.5f }, { -20.5f } });
    // Attack, ratio, threshold and rate move in turn, one per row, with a repeated row at each
    // end. An input added to the curve's design needs a row of its own here.
    expectCacheFollowsItsInputs<designCompressorCurve> ({ { 2.0f, 8.0f, -24.0f, 48000.0f },
                                                          { 2.0f, 8.0f, -24.0f, 48000.0f },
                                                          { 20.0f, 8.0f, -24.0f, 48000.0f },
                                                          { 20.0f, 3.0f, -24.0f, 48000.0f },
                                                          { 20.0f, 3.0f, -12.0f, 48000.0f },
                                                          { 20.0f, 3.0f, -12.0f, 44100.0f },
                                                          { 20.0f, 3.0f, -12.0f, 44100.0f } });
    expectCacheFollowsItsInputs<compressorReleaseStep> ({ { 50.0f, 48000.0f }, { 50.0f, 48000.0f }, { 300.0f, 48000.0f }, { 300.0f, 44100.0f } });
    expectCacheFollowsItsInputs<compressorEasedAttackStep> ({ { 1.0f, 0.01f }, { 1.0f, 0.01f }, { 3.0f, 0.01f }, { 3.0f, 0.02f } });
    expectCacheFollowsItsInputs<compressorArcOfGain> ({ { 1.0f }, { 1.0f }, { 0.5f }, { 0.25f }, { 0.25f } });
    expectCacheFollowsItsInputs<compressorGainOfArc> ({ { 1.0f }, { 1.0f }, { 0.5f }, { 0.25f }, { 0.25f } });
}

// A setting or the rate moved after the caches filled (the crossover's design,
// the threshold's powers, the compressor's curve and steps, the gains): what
// the module gives from there is what a new module gives.
TEST (DynamicsCaches, AModuleWhoseSettingOrRateMovedGivesWhatANewOneGives)
{
    struct DeessCase
    {
        const char* name;
        float freq, thresholdDb;
        double rate;
    };
    const auto deesser = [] (DeessCase c) {
        // The case is captured by value, because the parameter is gone once this lambda returns
        // and the configuration is called later.
        return std::function<void (DeessModule&)> ([c] (DeessModule& m) {
            m.setMix (100.0f), m.setMixRange (100.0f);
            m.setFreq (c.freq), m.setFreqRange (c.freq);
            m.setThreshold (c.thresholdDb), m.setThresholdRange (c.thresholdDb);
        });
    };
    const DeessCase deessBefore { "", 4000.0f, -40.0f, 48000.0 };
    // Each move differs from the starting case in one field only, so a failure points to the one
    // value whose change did not get through.
    const DeessCase deessMoves[] { { "crossover frequency", 7000.0f, -40.0f, 48000.0 },
                                   { "threshold", 4000.0f, -25.0f, 48000.0 },
                                   { "rate", 4000.0f, -40.0f, 44100.0 } };
    for (const auto& c : deessMoves)
    {
        SCOPED_TRACE (juce::String ("de-esser, ") + c.name);
        expectCachesFollowAMove<DeessModule> (deesser (deessBefore), deesser (c), deessBefore.rate, c.rate);
    }

    struct CompressorCase
    {
        const char* name;
        float thresholdDb, ratio, attackMs, releaseMs, inputDb, outputDb;
        double rate;
    };
    const auto compressor = [] (CompressorCase c) {
        return std::function<void (CompressorModule&)> ([c] (CompressorModule& m) {
            // Both ends of every setting are equal, so the module's output does not depend on a
            // position within a slice and only the move itself can make a difference.
            m.setMix (100.0f), m.setMixRange (100.0f);
            m.setThreshold (c.thresholdDb), m.setThresholdRange (c.thresholdDb);
            m.setRatio (c.ratio), m.setRatioRange (c.ratio);
            m.setAttack (c.attackMs), m.setAttackRange (c.attackMs);
            m.setRelease (c.releaseMs), m.setReleaseRange (c.releaseMs);
            m.setInput (c.inputDb), m.setInputRange (c.inputDb);
            m.setOutput (c.outputDb), m.setOutputRange (c.outputDb);
        });
    };
    const CompressorCase compressorBefore { "", -24.0f, 8.0f, 2.0f, 50.0f, 0.0f, 0.0f, 48000.0 };
    // As with the de-esser, each row changes a single field of the starting case. The gains are
    // included because the module also derives values from their decibels.
    const CompressorCase compressorMoves[] { { "threshold", -12.0f, 8.0f, 2.0f, 50.0f, 0.0f, 0.0f, 48000.0 },
                                             { "ratio", -24.0f, 3.0f, 2.0f, 50.0f, 0.0f, 0.0f, 48000.0 },
                                             { "attack", -24.0f, 8.0f, 20.0f, 50.0f, 0.0f, 0.0f, 48000.0 },
                                             { "release", -24.0f, 8.0f, 2.0f, 300.0f, 0.0f, 0.0f, 48000.0 },
                                             { "input gain", -24.0f, 8.0f, 2.0f, 50.0f, 6.0f, 0.0f, 48000.0 },
                                             { "output gain", -24.0f, 8.0f, 2.0f, 50.0f, 0.0f, -6.0f, 48000.0 },
                                             { "rate", -24.0f, 8.0f, 2.0f, 50.0f, 0.0f, 0.0f, 44100.0 } };
    for (const auto& c : compressorMoves)
    {
        SCOPED_TRACE (juce::String ("compressor, ") + c.name);
        expectCachesFollowAMove<CompressorModule> (compressor (compressorBefore), compressor (c), compressorBefore.rate, c.rate);
    }
}

TEST (DynamicsTorture, DeesserAndCompressorSurviveEveryRateAndBlockSize)
{
    expectModuleSurvivesTorture<DeessModule> ([] (DeessModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        // The crossover sweeps downwards over a decade, so the filters are redesigned while they
        // run, and the +24 dB output gain enlarges any instability.
        m.setFreq (10000.0f);
        m.setFreqRange (1000.0f);
        m.setThreshold (-50.0f);
        m.setThresholdRange (-50.0f);
        m.setOutput (24.0f);
        m.setOutputRange (24.0f);
    });
    expectModuleSurvivesTorture<CompressorModule> ([] (CompressorModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        // The two sweeps run from the steepest curve to the flattest, from -60 dB at ratio 20 to 0
        // dB at ratio 1. Those corners are where the curvature comes next to the upper and the
        // lower bound of its solve.
        m.setThreshold (-60.0f);
        m.setThresholdRange (0.0f);
        m.setRatio (20.0f);
        m.setRatioRange (1.0f);
        // The very short attack and release make the gain move as fast as possible, which at low
        // rates leaves only a few samples for each.
        m.setAttack (0.1f);
        m.setAttackRange (0.1f);
        m.setRelease (1.0f);
        m.setReleaseRange (1.0f);
        m.setInput (24.0f);
        m.setInputRange (24.0f);
    });
}
