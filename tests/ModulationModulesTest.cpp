// Vibrato, tremolo, tape simulation, chorus, flanger and phaser: worked
// numbers from their designs, channel relations, stability and their run
// through the whole engine.

#include "support/AudioChecks.h"
#include "support/ChunkStepping.h"

#include "engine/modules/Chorus.h"
#include "engine/modules/Flanger.h"
#include "engine/modules/Phaser.h"
#include "engine/modules/Tapesim.h"
#include "engine/modules/Tremolo.h"
#include "engine/modules/Vibrato.h"
#include "parameters/Parameters.h"

#include <cmath>
#include <cstring>

using namespace tamborel;
using namespace tamborel::test;

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

/** Sets a setting and its range companion alike, so nothing sweeps. */
template <typename Module, typename Owner>
void setBoth (Module& module, void (Owner::*set) (float), void (Owner::*setRange) (float), float value)
{
    (module.*set) (value);
    (module.*setRange) (value);
}

// Prepares the module before resetting it and hands it to the caller on the heap, still on its
// default settings. Tests put their own settings on afterwards, so nothing set there is in place
// while prepare and reset run. Two channels and 512 frames are the defaults; mono tests pass 1
// explicitly.
template <typename Module>
std::unique_ptr<Module> preparedModule (double sampleRate, int numChannels = 2, int blockSize = 512)
{
    auto module = std::make_unique<Module>();
    // The casts are needed because brace initialisation refuses to narrow an int to an unsigned
    // value.
    module->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels });
    module->reset();
    return module;
}

/** Runs a buffer through an already prepared module, keeping its state. */
template <typename Module>
juce::AudioBuffer<float> run (Module& module, juce::AudioBuffer<float> buffer)
{
    // The buffer comes in by value, so the module writes over a copy and the caller can still
    // compare against the input it passed. The clock starts afresh on each call, while the
    // module's delay lines and phases carry on from the previous one.
    auto clock = ChainClock::forRate (module.getSampleRate());
    processModule (module, buffer, clock);
    return buffer;
}

// Takes each phase from the frame index in double instead of adding up steps, so the tone doesn't
// drift over several seconds. All channels get the same samples, which lets the stereo tests blame
// any channel difference on the module.
juce::AudioBuffer<float> sine (double frequency, int numChannels, int numSamples, double sampleRate, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            buffer.setSample (c, i, amplitude * (float) std::sin (twoPi * frequency * i / sampleRate));
    return buffer;
}

// Compares channels 0 and 1 with exact inequality, so a last-bit difference or a NaN on either
// side counts as a failure. It needs a buffer of at least two channels and reports just the first
// mismatch, to keep one fault from flooding the log.
void expectChannelsIdentical (const juce::AudioBuffer<float>& buffer)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (0, i) != buffer.getSample (1, i))
        {
            ADD_FAILURE() << "channels differ at sample " << i << ": " << buffer.getSample (0, i) << " vs " << buffer.getSample (1, i);
            return;
        }
}

// Gives the largest absolute gap between two stretches that may lie in different buffers, in
// different channels or at different times of the same signal. That is how tests check periodicity
// and phase offsets: comparing offset 0 with offset 12000 shows whether a signal repeats after
// 12000 frames. Offset plus numSamples must stay within both buffers, as nothing here checks it.
float largestDifference (const juce::AudioBuffer<float>& a, int channelA, int offsetA, const juce::AudioBuffer<float>& b, int channelB,
                         int offsetB, int numSamples)
{
    float largest = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        largest = std::max (largest, std::abs (a.getSample (channelA, offsetA + i) - b.getSample (channelB, offsetB + i)));
    return largest;
}
} // namespace

//==============================================================================
// With nothing to do, a module only scales by its gains: the off case (mix 0)
// of every module, and a depth of 0 where depth 0 means "no modulation".
TEST (ModulationGains, OffCasesLeaveOnlyTheGains)
{
    constexpr double rate = 48000.0;
    constexpr float inputDb = 6.0f, outputDb = -3.0f;
    // Full-scale noise in 9600 frames is 0.2 s at this rate, rendered below in blocks of 64, which
    // makes 150 whole blocks.
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 9600, rate);

    // Takes any module type, as the gain and mix setters belong to the shared base class. The
    // range companions get the same values, so the gains hold still and one constant factor
    // describes the whole render.
    auto withGains = [] (auto& module, float mix)
    {
        setBoth (module, &ModuleBase::setInput, &ModuleBase::setInputRange, inputDb);
        setBoth (module, &ModuleBase::setOutput, &ModuleBase::setOutputRange, outputDb);
        setBoth (module, &ModuleBase::setMix, &ModuleBase::setMixRange, mix);
    };

    // The render is held as a std::function so that modules of different types can share one
    // table; each lambda names its own module and settings.
    struct Case
    {
        const char* name;
        bool bitExact; // the off case returns u x output gain without a blend
        std::function<juce::AudioBuffer<float>()> render;
    };
    // The mix 0 rows for vibrato and tremolo keep the depth at 100, and the flanger row keeps its
    // feedback at 0.9, so an effect leaking past the mix would show. The depth 0 rows are fully
    // wet instead, so their signal goes through the blend and needs a tolerance.
    const std::vector<Case> cases {
        { "vibrato mix 0", true, [&] { return renderModule<VibratoModule> ([&] (auto& m) { withGains (m, 0.0f); setBoth (m, &VibratoModule::setDepth, &VibratoModule::setDepthRange, 100.0f); }, input, rate, 64); } },
        { "vibrato depth 0", false, [&] { return renderModule<VibratoModule> ([&] (auto& m) { withGains (m, 100.0f); setBoth (m, &VibratoModule::setDepth, &VibratoModule::setDepthRange, 0.0f); }, input, rate, 64); } },
        { "tremolo mix 0", true, [&] { return renderModule<TremoloModule> ([&] (auto& m) { withGains (m, 0.0f); setBoth (m, &TremoloModule::setDepth, &TremoloModule::setDepthRange, 100.0f); }, input, rate, 64); } },
        { "tremolo depth 0", false, [&] { return renderModule<TremoloModule> ([&] (auto& m) { withGains (m, 100.0f); setBoth (m, &TremoloModule::setDepth, &TremoloModule::setDepthRange, 0.0f); }, input, rate, 64); } },
        { "tape simulation mix 0", true, [&] { return renderModule<TapesimModule> ([&] (auto& m) { withGains (m, 0.0f); }, input, rate, 64); } },
        { "chorus mix 0", true, [&] { return renderModule<ChorusModule> ([&] (auto& m) { withGains (m, 0.0f); }, input, rate, 64); } },
        { "flanger mix 0", true, [&] { return renderModule<FlangerModule> ([&] (auto& m) { withGains (m, 0.0f); setBoth (m, &FlangerModule::setFeedback, &FlangerModule::setFeedbackRange, 0.9f); }, input, rate, 64); } },
        { "phaser mix 0", true, [&] { return renderModule<PhaserModule> ([&] (auto& m) { withGains (m, 0.0f); }, input, rate, 64); } },
    };

    // 6 dB in and -3 dB out leave +3 dB in all, a factor of about 1.41.
    const auto inputGain = decibelGain (inputDb), outputGain = decibelGain (outputDb);
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const auto output = testCase.render();
        float worst = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                // The order of the two multiplications matters: float products depend on grouping,
                // and the exact rows below compare every bit of value. Folding the gains into one
                // factor first could change the last digit and fail them.
                const auto expected = input.getSample (c, i) * inputGain * outputGain;
                const auto error = std::abs (output.getSample (c, i) - expected);
                if (testCase.bitExact)
                {
                    // An ASSERT here leaves the whole test at the first wrong sample, instead of
                    // reporting up to 19200 of them, and the remaining rows are then not run.
                    ASSERT_EQ (output.getSample (c, i), expected) << "channel " << c << " sample " << i;
                }
                worst = std::max (worst, error);
            }
        // The blend u + (u g - u) m rounds differently from u g by a few ulps at most.
        EXPECT_LT (worst, 1.0e-6f);
    }
}

//==============================================================================
// A ramp reads back its own time, so input minus output is the delay.
TEST (Vibrato, DelayMeasuredOnARampSwingsFromZeroToFiftyMilliseconds)
{
    constexpr double rate = 48000.0;
    // 2.2 s at 48 kHz holds two whole cycles of the 1 Hz LFO after the skipped start, so both ends
    // of the swing are met. The ramp's values stay below 4, where a float steps by 2.4e-7 at most,
    // small enough for the 1e-6 limits below.
    const int numSamples = (int) (2.2 * rate);
    juce::AudioBuffer<float> ramp (2, numSamples);
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < 2; ++c)
            ramp.setSample (c, i, (float) (i / rate));

    // Full mix is essential here: any dry share would pull the output towards the input, and the
    // difference would no longer read as the delay.
    auto vibrato = preparedModule<VibratoModule> (rate);
    setBoth (*vibrato, &VibratoModule::setMix, &VibratoModule::setMixRange, 100.0f);
    setBoth (*vibrato, &VibratoModule::setDepth, &VibratoModule::setDepthRange, 100.0f);
    setBoth (*vibrato, &VibratoModule::setRate, &VibratoModule::setRateRange, 1.0f);
    const auto output = run (*vibrato, ramp);

    // Channel 1 takes the delay channel 0 computed for the same frame.
    expectChannelsIdentical (output);

    double shortest = 1.0, longest = 0.0, worstError = 0.0;
    // The first 0.06 s, about 2880 frames, are left out. The longest delay is 0.05 s or 2400
    // frames, so from here on each read lands on the ramp itself and not on the time before it
    // began.
    for (int i = (int) (0.06 * rate); i < numSamples; ++i)
    {
        const auto measured = (double) ramp.getSample (0, i) - (double) output.getSample (0, i);
        // The LFO sine is lifted from -1..1 to 0..1 and scaled to 50 ms. Phase 0 gives 25 ms, a
        // quarter cycle 50 ms and three quarters 0 ms. Frame 0 sits at phase 0 exactly, so the
        // phase is read before it advances.
        const auto expected = 0.05 * (std::sin (twoPi * std::fmod (i / rate, 1.0)) + 1.0) * 0.5;
        worstError = std::max (worstError, std::abs (measured - expected));
        shortest = std::min (shortest, measured);
        longest = std::max (longest, measured);
    }
    EXPECT_LT (worstError, 1.0e-6); // seconds: under 0.05 samples, at one second per LFO cycle
    EXPECT_NEAR (shortest, 0.0, 1.0e-6);
    EXPECT_NEAR (longest, 0.05, 1.0e-6);
}

// Near the end of a one-second line at 192 kHz the write index passes 2^17,
// where a float position could only resolve 1/64 sample.
TEST (Vibrato, FractionalDelayStaysFineAtTheEndOfALongLine)
{
    constexpr double rate = 192000.0;
    // A sawtooth replaces the ramp because its values stay below 1, where a float steps by 2^-24
    // at most. Scaled by 4096 that is 1/4096 of a sample, far finer than the 2e-3 samples allowed
    // below. Dividing by a power of two also keeps the input values themselves exact.
    constexpr int tooth = 4096;
    // 1.1 s is 211200 frames, enough to carry the writing well past 2^17 = 131072.
    const int numSamples = (int) (1.1 * rate);
    juce::AudioBuffer<float> saw (1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        saw.setSample (0, i, (float) (i % tooth) / (float) tooth);

    auto vibrato = preparedModule<VibratoModule> (rate, 1);
    setBoth (*vibrato, &VibratoModule::setMix, &VibratoModule::setMixRange, 100.0f);
    setBoth (*vibrato, &VibratoModule::setDepth, &VibratoModule::setDepthRange, 1.0f); // 0..0.5 ms, 0..96 samples
    setBoth (*vibrato, &VibratoModule::setRate, &VibratoModule::setRateRange, 3.0f);
    const auto output = run (*vibrato, saw);

    double worstError = 0.0;
    int checked = 0;
    // Starting at half the line's length leaves the early frames out, yet still passes 2^17 and
    // runs on to the end of the input, where coarse positions would show up.
    for (int i = vibrato->getBufferLength() / 2; i < numSamples; ++i)
    {
        // The longest delay is 96 samples, so a frame at least 100 into its tooth reads from that
        // same tooth, with a few samples to spare for interpolation.
        if (i % tooth < 100) // the read would straddle the saw's jump
            continue;
        // The output, scaled back by the tooth length, is the position that was read. At position
        // 500 an output of 452/4096 means a delay of 48 samples.
        const auto measured = (double) (i % tooth) - (double) output.getSample (0, i) * tooth;
        const auto expected = 96.0 * (std::sin (twoPi * std::fmod (3.0 * i / rate, 1.0)) + 1.0) * 0.5;
        worstError = std::max (worstError, std::abs (measured - expected));
        ++checked;
    }
    // Keeps the error check from passing on nothing: worstError starts at 0, so a loop that
    // skipped too many frames would otherwise look perfect.
    EXPECT_GT (checked, 50000);
    EXPECT_LT (worstError, 2.0e-3); // samples; a float position errs up to 1/128
}

TEST (Vibrato, MonoPreparationNeedsNoAllocationForTheSecondChannel)
{
    // Prepared for one channel on purpose; the loop below then feeds channels 0 and 1.
    auto vibrato = preparedModule<VibratoModule> (44100.0, 1, 256);
    setBoth (*vibrato, &VibratoModule::setMix, &VibratoModule::setMixRange, 100.0f);
    // Two lines exist although one channel was announced, and each is one second plus one block
    // long: 44100 + 256 = 44356 samples.
    EXPECT_EQ (vibrato->getNumLines(), 2);
    EXPECT_EQ (vibrato->getBufferLength(), 44100 + 256);

    // Counting has to start after prepare and the setters, as the claim is about processing alone.
    // The first call for channel 1 falls inside the guarded stretch, so a line made on demand
    // would be counted.
    AllocationGuard guard;
    for (int i = 0; i < 1000; ++i)
        for (int c = 0; c < 2; ++c)
            vibrato->process (0.25f, c, i, 4410, i, 11025);
    EXPECT_EQ (guard.count(), 0);
}

//==============================================================================
TEST (Tremolo, FourHertzRepeatsEveryTwelveThousandFramesInStep)
{
    constexpr double rate = 48000.0;
    // One cycle at 4 Hz is 48000 / 4 = 12000 frames.
    constexpr int period = 12000;
    auto tremolo = preparedModule<TremoloModule> (rate);
    setBoth (*tremolo, &TremoloModule::setMix, &TremoloModule::setMixRange, 100.0f);
    setBoth (*tremolo, &TremoloModule::setDepth, &TremoloModule::setDepthRange, 100.0f);
    setBoth (*tremolo, &TremoloModule::setSpeed, &TremoloModule::setSpeedRange, 4.0f);
    const auto gain = run (*tremolo, constantSignal (1.0f, 2, 4 * period)); // a DC input shows the gain

    expectChannelsIdentical (gain);
    // Compares the first three periods with the same frames one period later, which covers all
    // four periods rendered.
    EXPECT_LT (largestDifference (gain, 0, 0, gain, 0, period, 3 * period), 1.0e-5f);

    // The phase advances before use: frame n sits at (n + 1) / 12000 cycles.
    const auto* g = gain.getReadPointer (0);
    // With the phase at (n + 1) / 12000, the sine's trough at three quarters of a cycle means n +
    // 1 = 9000, so frame 8999, and its peak at a quarter means n + 1 = 3000, so frame 2999. An
    // advance after use would move both by one frame.
    const auto lowest = std::min_element (g, g + period) - g;
    const auto highest = std::max_element (g, g + period) - g;
    EXPECT_EQ (lowest, 8999);
    EXPECT_EQ (highest, 2999);
    EXPECT_NEAR (g[lowest], 0.0f, 1.0e-6f);
    EXPECT_NEAR (g[highest], 1.0f, 1.0e-6f);
}

//==============================================================================
namespace
{
/** Second-order section straight from the bilinear design, its coefficients
    rounded to float as a float filter holds them, run in double. */
struct ReferenceBiquad
{
    // One set of formulas serves both filter types by taking n as the tangent for a high-pass and
    // as its reciprocal for a low-pass; only the signs of b[1] and a1 and the order of the terms
    // in a1 differ. The high-pass b values add up to zero, which blocks DC, and the low-pass
    // passes DC at gain 1. The frequency must lie between 0 and half the sample rate, or the
    // tangent is of no use.
    ReferenceBiquad (bool highPass, double frequency, double sampleRate)
    {
        // Q is the rounded 0.707 and not 1 / sqrt(2), so this is 1.41443 instead of 1.41421. The
        // reference has to use the same figure as the filter it stands beside, or the corner's
        // shape shifts slightly.
        const double inverseQ = 1.0 / 0.707;
        const double t = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
        const double n = highPass ? t : 1.0 / t;
        const double c = 1.0 / (1.0 + n * inverseQ + n * n);
        // The poles of a 35 Hz section lie very close to the unit circle, where the tiny change
        // from rounding a coefficient alters the response. Rounding here as well leaves only the
        // rounding of the running state to be covered by the test's tolerance.
        const auto asFloat = [] (double v) { return (double) (float) v; };
        b = { asFloat (c), asFloat (highPass ? -2.0 * c : 2.0 * c), asFloat (c) };
        a1 = asFloat (highPass ? 2.0 * c * (n * n - 1.0) : 2.0 * c * (1.0 - n * n));
        a2 = asFloat (c * (1.0 - n * inverseQ + n * n));
    }

    // Transposed direct form II with two state values. The order of the lines counts: y uses the
    // old s1, and the new s1 needs the old s2, so s2 must be written last. The a values are those
    // of the normalised denominator and are therefore subtracted.
    double process (double x)
    {
        const double y = b[0] * x + s1;
        s1 = b[1] * x - a1 * y + s2;
        s2 = b[2] * x - a2 * y;
        return y;
    }

    // Both state values start at zero, so each channel needs a section of its own, built anew for
    // each rate.
    std::array<double, 3> b {};
    double a1 = 0.0, a2 = 0.0, s1 = 0.0, s2 = 0.0;
};
} // namespace

TEST (TapeSimulation, WithoutWowAndFlutterIsBandLimitedAndOneSampleLate)
{
    for (const auto rate : { 22050.0, 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto input = makeSignal (Signal::fullScaleNoise, 2, (int) (rate / 4), rate);
        constexpr float outputDb = -6.0f;
        const auto output = renderModule<TapesimModule> (
            [] (TapesimModule& m)
            {
                setBoth (m, &TapesimModule::setMix, &TapesimModule::setMixRange, 100.0f);
                setBoth (m, &TapesimModule::setWow, &TapesimModule::setWowRange, 0.0f);
                setBoth (m, &TapesimModule::setFlutter, &TapesimModule::setFlutterRange, 0.0f);
                setBoth (m, &ModuleBase::setOutput, &ModuleBase::setOutputRange, outputDb);
            },
            input, rate, 512);

        for (int c = 0; c < 2; ++c)
        {
            ReferenceBiquad highPass (true, std::min (35.0, 0.45 * rate), rate);
            // The cap of 0.45 times the rate keeps the corner below half the sample rate. At 22050
            // Hz it takes effect, as 9922.5 Hz is below 15000; at 44100 Hz the cap would be 19845
            // Hz, so 15000 stands. For the 35 Hz corner it makes no difference at any of the three
            // rates.
            ReferenceBiquad lowPass (false, std::min (15000.0, 0.45 * rate), rate);
            double previous = 0.0, worst = 0.0;
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                // previous still holds the filtered value of the frame before, and this is what
                // makes the reference one sample late. Filtering the current input has to wait
                // until after the comparison.
                const auto expected = previous * decibelGain (outputDb);
                worst = std::max (worst, std::abs (output.getSample (c, i) - expected));
                previous = lowPass.process (highPass.process (input.getSample (c, i)));
            }
            // previous begins at 0, so the first frame must be exact silence and not merely close
            // to it.
            EXPECT_EQ (output.getSample (c, 0), 0.0f);
            // Float state rounding near the 35 Hz poles leaves a few 1e-4 on
            // full-scale noise; a wrong delay or corner would leave tenths.
            EXPECT_LT (worst, 5.0e-4);
        }
    }
}

TEST (TapeSimulation, DelayLimitsAndLineLength)
{
    // The modulation is a time in milliseconds added to a base of one sample: 1.7 at 44100 Hz
    // gives 1 + 1.7 * 44.1 = 75.97 samples. The same swing backward would give -73.97 and is held
    // at 0.1, while 1000 is held at 10 ms, or 441 samples. A NaN falls back to the base delay.
    struct Case
    {
        float modulation, sampleRate, expectedDelay;
    };
    const Case cases[] {
        { 0.0f, 44100.0f, 1.0f },                   // steady: one sample
        { 1.7f, 44100.0f, 1.0f + 1.7f * 44.1f },    // full wow and flutter, forward
        { -1.7f, 44100.0f, 0.1f },                  // full swing backward stops at 0.1 sample
        { 1000.0f, 44100.0f, 441.0f },              // never beyond 10 ms
        { 1000.0f, 192000.0f, 1920.0f },
        { std::numeric_limits<float>::quiet_NaN(), 48000.0f, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (tapeDelayInSamples (c.modulation, c.sampleRate), c.expectedDelay) << c.modulation << " at " << c.sampleRate;

    // The reported maximum is one more than the 10 ms limit: 441 + 1 at 44100 Hz and 480 + 1 at
    // 48000 Hz.
    EXPECT_EQ (preparedModule<TapesimModule> (44100.0)->getMaximumDelayInSamples(), 442);
    EXPECT_EQ (preparedModule<TapesimModule> (48000.0)->getMaximumDelayInSamples(), 481);
}

TEST (TapeSimulation, HissPhaseMovesPerCallAndThirdChannelPasses)
{
    for (const auto rate : { 22050.0, 192000.0 })
    {
        auto tape = preparedModule<TapesimModule> (rate);
        setBoth (*tape, &TapesimModule::setMix, &TapesimModule::setMixRange, 100.0f);
        setBoth (*tape, &TapesimModule::setWow, &TapesimModule::setWowRange, 100.0f);
        // Only channel 0 is fed, so its phase moves to 7 * 0.05 = 0.35 while channel 1 must stay
        // at 0. The two very different rates would pull the results apart if the step depended on
        // the sample rate.
        for (int i = 0; i < 7; ++i)
            tape->process (0.1f, 0, i, 4410, i, 11025);
        EXPECT_NEAR (tape->getHissPhase (0), 0.35f, 1.0e-6f) << rate; // 0.05 cycles per call, whatever the rate
        EXPECT_EQ (tape->getHissPhase (1), 0.0f);
        // A third channel comes back bit for bit even at full mix. This call follows the phase
        // checks, so it cannot affect them.
        EXPECT_EQ (tape->process (0.3f, 2, 7, 4410, 7, 11025), 0.3f);
    }
}

// The chunk loop runs a chunk stage by stage only while wow, flutter and output
// hold still and every frame is wet; every other chunk goes frame by frame.
TEST (TapeSimulation, ChunkLoopMatchesSampleBySampleThroughBadInputAndMixDropouts)
{
    // The setting and its range companion. Equal ends hold the value still; different ends make it
    // sweep.
    struct Range
    {
        float from, to;
    };
    struct Case
    {
        const char* name;
        Range mix, wow, flutter, output;
        int channels;
    };
    // Most rows change one thing from the steady one, to reach each reason for leaving the
    // stage-by-stage path on its own. A mix from 0 to 100 is zero just where the sweep begins, so
    // a single dry frame breaks up a chunk that is otherwise wet. The rows with one and three
    // channels repeat the steady settings on other layouts.
    const Case cases[] {
        { "steady", { 60, 60 }, { 25, 25 }, { 25, 25 }, { 0, 0 }, 2 },
        { "mix sweeping", { 40, 100 }, { 25, 25 }, { 25, 25 }, { 0, 0 }, 2 },
        { "a dry first frame in every slice", { 0, 100 }, { 25, 25 }, { 25, 25 }, { 0, 0 }, 2 },
        { "dry throughout", { 0, 0 }, { 25, 25 }, { 25, 25 }, { 0, 0 }, 2 },
        { "wow sweeping", { 60, 60 }, { 40, 100 }, { 25, 25 }, { 0, 0 }, 2 },
        { "flutter sweeping", { 60, 60 }, { 25, 25 }, { 0, 100 }, { 0, 0 }, 2 },
        { "output sweeping", { 60, 60 }, { 25, 25 }, { 25, 25 }, { -6, 6 }, 2 },
        { "no wow nor flutter: no LFO, saturation or hiss", { 100, 100 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, 2 },
        { "flutter alone: saturation without hiss", { 100, 100 }, { 0, 0 }, { 60, 60 }, { 3, 3 }, 2 },
        { "both at full: the longest delays", { 100, 100 }, { 100, 100 }, { 100, 100 }, { 0, 0 }, 2 },
        { "steady, one channel", { 60, 60 }, { 25, 25 }, { 25, 25 }, { 0, 0 }, 1 },
        { "steady, three channels", { 60, 60 }, { 25, 25 }, { 25, 25 }, { 0, 0 }, 3 },
    };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<TapesimModule> (
            [&] (TapesimModule& m) {
                // The input gain sweeps from -3 to +3 dB in every row, the steady ones included,
                // so both paths must also agree on a gain that changes from frame to frame.
                m.setInput (-3.0f), m.setInputRange (3.0f);
                m.setMix (c.mix.from), m.setMixRange (c.mix.to);
                m.setWow (c.wow.from), m.setWowRange (c.wow.to);
                m.setFlutter (c.flutter.from), m.setFlutterRange (c.flutter.to);
                m.setOutput (c.output.from), m.setOutputRange (c.output.to);
            },
            input))
            << c.name;
    }
}

//==============================================================================
// With depth 0 an impulse comes back as three taps, each smeared a little by
// the 12 kHz smoother. A delay of d samples answers after d - 1 samples (a
// delay of 1 reads the sample just written).
TEST (Chorus, DepthZeroTapsAtFifteenMillisecondsAndStereoGroupsDiffer)
{
    constexpr double rate = 48000.0;
    constexpr float amplitude = 1.0e-3f; // keeps the soft saturation linear
    // At 48 kHz this is 1 - exp(-pi / 2) = 0.792. The impulse response of such a one-pole smoother
    // falls by 0.208 per sample, and its centre of gravity lies at 0.208 / 0.792 = 0.262 samples,
    // which is the lag each tap is expected to show.
    const float smootherCoefficient = 1.0f - std::exp (-juce::MathConstants<float>::twoPi * 12000.0f / (float) rate);
    const float smootherLag = (1.0f - smootherCoefficient) / smootherCoefficient;

    for (const int numChannels : { 1, 2 })
    {
        // The preparation alone decides between mono and stereo gains. The buffer has two channels
        // in both rounds, so the mono round also shows what a second channel gets after a mono
        // preparation.
        auto chorus = preparedModule<ChorusModule> (rate, numChannels);
        setBoth (*chorus, &ChorusModule::setMix, &ChorusModule::setMixRange, 100.0f);
        setBoth (*chorus, &ChorusModule::setDepth, &ChorusModule::setDepthRange, 0.0f);
        juce::AudioBuffer<float> impulse (2, 1024);
        impulse.clear();
        impulse.setSample (0, 0, amplitude);
        impulse.setSample (1, 0, amplitude);
        const auto output = run (*chorus, impulse);

        const auto& gains = numChannels < 2 ? ChorusModule::monoGains : ChorusModule::stereoGains;
        for (int c = 0; c < 2; ++c)
        {
            SCOPED_TRACE ("prepared channels " + juce::String (numChannels) + ", channel " + juce::String (c));
            // The gains lie in one array with three per channel: entries 0 to 2 belong to channel
            // 0 and 3 to 5 to channel 1.
            const auto first = (size_t) (c * 3);
            const auto gainSum = gains[first] + gains[first + 1] + gains[first + 2];
            float total = 0.0f;
            for (size_t k = 0; k < 3; ++k)
            {
                const auto tap = (15.0f + 0.3f * (float) k) * 48.0f - 1.0f; // 719, 733.4, 747.8
                float sum = 0.0f, moment = 0.0f;
                // Twelve samples around each tap: 716 to 727, 730 to 741 and 744 to 755. The taps
                // are 14.4 samples apart, so the windows don't overlap and no energy is counted
                // twice.
                for (int i = (int) tap - 3; i < (int) tap + 9; ++i)
                {
                    sum += output.getSample (c, i);
                    // Weighting by the index gives the centre of gravity once divided by the sum.
                    // That finds a tap between two samples: the second should centre on 733.4 +
                    // 0.262 = 733.66, which no single peak sample could show.
                    moment += output.getSample (c, i) * (float) i;
                }
                total += sum;
                // Each tap's share is its gain over the sum of the channel's three gains, so
                // together they give the impulse times 1.3 / 1.15, about 1.13e-3.
                EXPECT_NEAR (sum, amplitude * gains[first + k] / gainSum * 1.3f / 1.15f, 1.0e-8f);
                EXPECT_NEAR (moment / sum, tap + smootherLag, 0.01f);
            }
            float everything = 0.0f;
            // Absolute values are summed over the whole output, so a stray negative sample cannot
            // cancel a positive one and hide.
            for (int i = 0; i < output.getNumSamples(); ++i)
                everything += std::abs (output.getSample (c, i));
            EXPECT_NEAR (everything, total, 1.0e-5f * total); // nothing outside the three taps
        }

        // After a mono preparation the two channels must match exactly. With stereo gains they
        // must differ by more than a tenth of the impulse's height, which rules out one gain set
        // being used for both.
        if (numChannels < 2)
            expectChannelsIdentical (output);
        else
            EXPECT_GT (largestDifference (output, 0, 0, output, 1, 0, output.getNumSamples()), 1.0e-4f);
    }
}

//==============================================================================
TEST (Flanger, FullFeedbackStaysStableWithoutOffset)
{
    constexpr double rate = 48000.0;
    // Both signs matter on steady input: in a plain loop, feedback of 0.95 would build it up to 1
    // / (1 - 0.95) = 20 times its level, while the negative sign alternates instead of piling up.
    // Noise then tries the same loop with energy at all frequencies.
    for (const auto feedback : { 0.95f, -0.95f })
        for (const auto signal : { Signal::dc, Signal::fullScaleNoise })
        {
            SCOPED_TRACE (juce::String (feedback) + ", " + signalName (signal));
            auto flanger = preparedModule<FlangerModule> (rate);
            setBoth (*flanger, &FlangerModule::setMix, &FlangerModule::setMixRange, 100.0f);
            setBoth (*flanger, &FlangerModule::setDepth, &FlangerModule::setDepthRange, 100.0f);
            setBoth (*flanger, &FlangerModule::setRate, &FlangerModule::setRateRange, 0.5f);
            setBoth (*flanger, &FlangerModule::setFeedback, &FlangerModule::setFeedbackRange, feedback);
            const auto input = makeSignal (signal, 2, (int) (4 * rate), rate);
            const auto output = run (*flanger, input);

            EXPECT_TRUE (allFinite (output));
            EXPECT_LT (peakOf (output), 12.0f);
            if (signal != Signal::dc)
                continue;
            // The added delayed signal averages to zero over the last two seconds.
            for (int c = 0; c < 2; ++c)
            {
                double added = 0.0;
                // From 2 s to the end at 4 s is exactly one cycle of the 0.5 Hz LFO. A stretch
                // with part of a cycle could leave an average that comes from the sweep and not
                // from an offset.
                const int start = (int) (2 * rate);
                // Taking the input away leaves only what the flanger added, so the input's own DC
                // level doesn't count.
                for (int i = start; i < output.getNumSamples(); ++i)
                    added += output.getSample (c, i) - input.getSample (c, i);
                EXPECT_NEAR (added / (output.getNumSamples() - start), 0.0, 2.0e-3);
            }
        }
}

TEST (Flanger, ReadIndexStaysInsideTheRing)
{
    // The next float above the value, the smallest step that can push writeIndex - delay below
    // zero. Above 1 that step is about 1.2e-7.
    const auto justAbove = [] (float value) { return std::nextafter (value, 1.0e9f); };
    constexpr int ring = FlangerModule::ringSize;
    struct Case
    {
        int writeIndex;
        float delay;
        double position; // where in the ring the delay reads
    };
    const Case cases[] {
        { 1, 1.0f, 0.0 },                 // a delay of 1 reads the sample just written
        { 0, 1.0f, 4095.0 },
        { 100, 4095.0f, 101.0 },          // the longest delay reads just after the write index
        { 1, justAbove (1.0f), 0.0 },     // 1 - delay is -1.2e-7: as a float plus 4096 it rounds to 4096.0f
        { 7, justAbove (7.0f), 0.0 },
        { 10, 2.25f, 7.75 },
        { 2, 2.5f, 4095.5 },
    };
    for (const auto& c : cases)
    {
        // Nine decimals are needed to tell a row just above 1 from the row at 1 in a failure
        // message.
        SCOPED_TRACE (juce::String (c.writeIndex) + " - " + juce::String (c.delay, 9));
        const auto point = FlangerModule::readPoint (c.writeIndex, c.delay);
        EXPECT_GE (point.first, 0);
        EXPECT_LT (point.first, ring);
        // The second point is the neighbour used for interpolation and has to wrap as well: after
        // 4095 comes 0.
        EXPECT_EQ (point.second, (point.first + 1) % ring);
        auto error = point.first + (double) point.fraction - c.position;
        // Distance is measured around the ring. A read at 4095.99999 where 0 is expected is off by
        // 1e-5 and not by a whole ring: error / ring rounds to 1 and one ring length is taken
        // away. Without this the rows next to the wrap would fail on results that are right.
        error -= ring * std::round (error / ring);
        EXPECT_LT (std::abs (error), 1.0e-4);
    }
}

//==============================================================================
// The second channel group's LFO is a fixed part of a cycle away from the
// first: with a periodic input, channel 1 now sounds as channel 0 will that
// many frames later (flanger: half a cycle; phaser: a quarter ahead).
TEST (ModulationStereo, SecondLfoRunsAFixedPartOfACycleAway)
{
    constexpr double rate = 48000.0;
    const auto input = sine (200.0, 2, (int) (3 * rate), rate); // 240 samples per period: divides both offsets

    // initialOffset is the second group's starting phase in radians, and framesAway is the same
    // offset in frames. At the 1 Hz used here a cycle is 48000 frames, so pi is 24000 and half of
    // pi is 12000. The two must be changed together, and with the LFO rate.
    struct Case
    {
        const char* name;
        double initialOffset;
        int framesAway;
        std::function<juce::AudioBuffer<float>()> render;
        std::function<double (int group)> phaseAfterPrepare;
    };
    const std::vector<Case> cases {
        { "flanger", juce::MathConstants<double>::pi, 24000,
          [&]
          {
              return renderModule<FlangerModule> ([] (FlangerModule& m)
                  {
                      setBoth (m, &ModuleBase::setMix, &ModuleBase::setMixRange, 100.0f);
                      setBoth (m, &FlangerModule::setDepth, &FlangerModule::setDepthRange, 100.0f);
                      setBoth (m, &FlangerModule::setRate, &FlangerModule::setRateRange, 1.0f);
                      setBoth (m, &FlangerModule::setFeedback, &FlangerModule::setFeedbackRange, 0.5f);
                  }, input, rate, 512);
          },
          [] (int group) { return preparedModule<FlangerModule> (rate)->getLfoPhase (group); } },
        { "phaser", juce::MathConstants<double>::halfPi, 12000,
          [&]
          {
              return renderModule<PhaserModule> ([] (PhaserModule& m)
                  {
                      setBoth (m, &ModuleBase::setMix, &ModuleBase::setMixRange, 100.0f);
                      setBoth (m, &PhaserModule::setDepth, &PhaserModule::setDepthRange, 100.0f);
                      setBoth (m, &PhaserModule::setRate, &PhaserModule::setRateRange, 1.0f);
                      m.setOrder (4.0f);
                  }, input, rate, 512);
          },
          [] (int group) { return preparedModule<PhaserModule> (rate)->getLfoPhase (group); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.phaseAfterPrepare (0), 0.0);
        EXPECT_DOUBLE_EQ (c.phaseAfterPrepare (1), c.initialOffset);

        const auto output = c.render();
        // The first second is left for delay lines and feedback to settle. The comparison then
        // reads channel 0 up to frame 48000 + 24000 + 48000 = 120000 at most, inside the 144000
        // rendered.
        const int settled = (int) rate, length = (int) rate;
        EXPECT_LT (largestDifference (output, 1, settled, output, 0, settled + c.framesAway, length), 1.0e-4f);
        // The shifted match alone would also pass if nothing were modulated, since the input
        // repeats every 240 frames. Demanding a clear difference without the shift rules that out.
        EXPECT_GT (largestDifference (output, 1, settled, output, 0, settled, length), 0.05f); // not simply in step
    }
}

//==============================================================================
TEST (Phaser, CoefficientSweepsBetweenTwoHundredHertzAndFourKilohertz)
{
    constexpr double rate = 44100.0;
    auto phaser = preparedModule<PhaserModule> (rate);
    // The sweep limits are kept as fractions of half the sample rate, here 22050 Hz, so 200 Hz is
    // about 0.00907.
    EXPECT_FLOAT_EQ (phaser->getSweepMinimum(), 200.0f / 22050.0f);
    EXPECT_FLOAT_EQ (phaser->getSweepMaximum(), 4000.0f / 22050.0f);

    setBoth (*phaser, &ModuleBase::setMix, &ModuleBase::setMixRange, 100.0f);
    setBoth (*phaser, &PhaserModule::setDepth, &PhaserModule::setDepthRange, 100.0f);
    setBoth (*phaser, &PhaserModule::setRate, &PhaserModule::setRateRange, 1.0f);
    float lowest = 1.0f, highest = -1.0f;
    // 44100 calls are one second, a full cycle at 1 Hz, so the sweep passes both of its ends. Mix,
    // depth and rate equal their companions, so the zero positions passed below have nothing to
    // sweep.
    for (int i = 0; i < 44100; ++i)
    {
        phaser->process (0.1f, 0, 0, 0, 0, 0);
        lowest = std::min (lowest, phaser->getStageCoefficient (0));
        highest = std::max (highest, phaser->getStageCoefficient (0));
    }
    // The coefficient (1 - f) / (1 + f) falls as the frequency rises, so the highest value belongs
    // to 200 Hz and the lowest to 4 kHz.
    EXPECT_NEAR (highest, 0.98202f, 1.0e-5f); // (1 - 200/22050) / (1 + 200/22050)
    EXPECT_NEAR (lowest, 0.69290f, 1.0e-5f);  // (1 - 4000/22050) / (1 + 4000/22050)
}

TEST (Phaser, OrderZeroActsAsOrderOne)
{
    constexpr double rate = 48000.0;
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 4800, rate);
    auto renderWithOrder = [&] (float order)
    {
        return renderModule<PhaserModule> ([order] (PhaserModule& m)
            {
                setBoth (m, &ModuleBase::setMix, &ModuleBase::setMixRange, 100.0f);
                m.setOrder (order);
            }, input, rate, 64);
    };
    const auto orderOne = renderWithOrder (1.0f);
    // Order 0 must match order 1 exactly, not just closely. The order 5 render below shows that
    // the setting reaches the sound at all; without it, a module that ignored its order would
    // pass.
    EXPECT_EQ (largestDifference (renderWithOrder (0.0f), 0, 0, orderOne, 0, 0, 4800), 0.0f);
    EXPECT_GT (largestDifference (renderWithOrder (5.0f), 0, 0, orderOne, 0, 0, 4800), 0.01f);

    // Through the host parameter, "Phaser Order" 0..5 reaches the engine as 1..5.
    PlayingProcessor playing;
    const std::pair<float, float> plainAndStored[] { { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 3.0f, 3.0f }, { 5.0f, 5.0f } };
    for (const auto& [plain, stored] : plainAndStored)
    {
        playing.set (phaserOrderID, plain);
        // Reads the order from the phaser inside the engine, so the whole way from the host
        // parameter to the module is covered, including the lift from 0 to 1.
        EXPECT_EQ (playing.processor->stutterModule.phaser.getOrder(), stored) << plain;
    }
}

//==============================================================================
// Everything at its most extreme: every rate, block size and input survives.
TEST (ModulationTorture, EveryModuleSurvivesExtremeSettings)
{
    // 24 dB on the way in and again on the way out make 48 dB, a factor of about 251, at full mix.
    auto extremeGains = [] (ModuleBase& m)
    {
        setBoth (m, &ModuleBase::setMix, &ModuleBase::setMixRange, 100.0f);
        setBoth (m, &ModuleBase::setInput, &ModuleBase::setInputRange, 24.0f);
        setBoth (m, &ModuleBase::setOutput, &ModuleBase::setOutputRange, 24.0f);
    };
    {
        SCOPED_TRACE ("vibrato");
        expectModuleSurvivesTorture<VibratoModule> ([&] (VibratoModule& m)
        {
            extremeGains (m);
            // Setting and companion are at opposite ends here, so the delay's swing goes from full
            // to none during a sweep instead of holding still.
            m.setDepth (100.0f);
            m.setDepthRange (0.0f);
            setBoth (m, &VibratoModule::setRate, &VibratoModule::setRateRange, 10.0f);
        });
    }
    {
        SCOPED_TRACE ("tremolo");
        expectModuleSurvivesTorture<TremoloModule> ([&] (TremoloModule& m)
        {
            extremeGains (m);
            setBoth (m, &TremoloModule::setDepth, &TremoloModule::setDepthRange, 100.0f);
            // The speed sweeps across its span from 20 down to 0.1, while the depth stays at full.
            m.setSpeed (20.0f);
            m.setSpeedRange (0.1f);
        });
    }
    {
        SCOPED_TRACE ("tape simulation");
        expectModuleSurvivesTorture<TapesimModule> ([&] (TapesimModule& m)
        {
            extremeGains (m);
            setBoth (m, &TapesimModule::setWow, &TapesimModule::setWowRange, 100.0f);
            m.setFlutter (100.0f);
            m.setFlutterRange (0.0f);
        });
    }
    {
        SCOPED_TRACE ("chorus");
        expectModuleSurvivesTorture<ChorusModule> ([&] (ChorusModule& m)
        {
            extremeGains (m);
            setBoth (m, &ChorusModule::setDepth, &ChorusModule::setDepthRange, 100.0f);
            m.setRate (10.0f);
            m.setRateRange (0.1f);
        });
    }
    // Both signs are tried, as in the stability test, but now with the extreme gains and the LFO
    // at 20 Hz.
    for (const auto feedback : { 0.95f, -0.95f })
    {
        SCOPED_TRACE ("flanger " + juce::String (feedback));
        expectModuleSurvivesTorture<FlangerModule> ([&] (FlangerModule& m)
        {
            extremeGains (m);
            setBoth (m, &FlangerModule::setDepth, &FlangerModule::setDepthRange, 100.0f);
            setBoth (m, &FlangerModule::setRate, &FlangerModule::setRateRange, 20.0f);
            setBoth (m, &FlangerModule::setFeedback, &FlangerModule::setFeedbackRange, feedback);
        });
    }
    {
        SCOPED_TRACE ("phaser");
        expectModuleSurvivesTorture<PhaserModule> ([&] (PhaserModule& m)
        {
            extremeGains (m);
            setBoth (m, &PhaserModule::setDepth, &PhaserModule::setDepthRange, 100.0f);
            setBoth (m, &PhaserModule::setRate, &PhaserModule::setRateRange, 10.0f);
            // Set on the module directly, this goes past the 5 that the host parameter can
            // deliver.
            m.setOrder (6.0f);
        });
    }
}

TEST (ModulationTorture, NonFiniteInputDoesNotPoisonTheState)
{
    constexpr double rate = 48000.0;
    auto input = sine (300.0, 2, 48000, rate);
    for (int c = 0; c < 2; ++c)
    {
        // NaN and both infinities arrive in consecutive frames on both channels, at 100 to 102, so
        // neither channel can pass on the strength of the other.
        input.setSample (c, 100, std::numeric_limits<float>::quiet_NaN());
        input.setSample (c, 101, std::numeric_limits<float>::infinity());
        input.setSample (c, 102, -std::numeric_limits<float>::infinity());
    }
    // After the bad samples have long left every delay line, the output is clean again.
    auto cleanTail = [] (const juce::AudioBuffer<float>& output)
    {
        // The last 4800 frames begin at 43200, about 0.9 s after the last bad sample. A value
        // still circulating in a filter or feedback path would show here as non-finite or as a
        // large peak.
        juce::AudioBuffer<float> tail (2, 4800);
        for (int c = 0; c < 2; ++c)
            tail.copyFrom (c, 0, output, c, output.getNumSamples() - 4800, 4800);
        return allFinite (tail) && peakOf (tail) < 4.0f;
    };
    // Full mix sends the output through the effect, so a bad value held in the state can't be
    // covered up by the dry signal. Other settings keep their defaults.
    auto full = [] (ModuleBase& m) { setBoth (m, &ModuleBase::setMix, &ModuleBase::setMixRange, 100.0f); };

    EXPECT_TRUE (cleanTail (renderModule<VibratoModule> ([&] (auto& m) { full (m); }, input, rate, 64)));
    EXPECT_TRUE (cleanTail (renderModule<TremoloModule> ([&] (auto& m) { full (m); }, input, rate, 64)));
    EXPECT_TRUE (cleanTail (renderModule<TapesimModule> ([&] (auto& m) { full (m); }, input, rate, 64)));
    EXPECT_TRUE (cleanTail (renderModule<ChorusModule> ([&] (auto& m) { full (m); }, input, rate, 64)));
    // The flanger also gets its strongest feedback, as a loop that returns 95 percent of its
    // output is where a bad sample would linger longest.
    EXPECT_TRUE (cleanTail (renderModule<FlangerModule> ([&] (auto& m) { full (m); setBoth (m, &FlangerModule::setFeedback, &FlangerModule::setFeedbackRange, 0.95f); }, input, rate, 64)));
    EXPECT_TRUE (cleanTail (renderModule<PhaserModule> ([&] (auto& m) { full (m); }, input, rate, 64)));
}

//==============================================================================
// Through the whole engine, with each module's own parameters set: the block
// size never changes the result, and the module really takes part.
TEST (ModulationEngine, EachModuleIsBlockSizeInvariantInTheChain)
{
    constexpr double rate = 44100.0;
    // The settings point to the parameter ID strings instead of copying them, so those strings
    // must outlive the table.
    struct Case
    {
        const char* name;
        int moduleIndex;
        std::vector<std::pair<const juce::String*, float>> settings;
    };
    // Each row but the tape simulation's also moves a range companion, such as the vibrato rate
    // from 3 to 7 or the flanger feedback from 0.8 to -0.6. A sweep ties the sound to the position
    // in time, which is what a mistake at block borders would disturb.
    const std::vector<Case> cases {
        { "vibrato", vibratoModule, { { &vibratoMixID, 80.0f }, { &vibratoDepthID, 70.0f }, { &vibratoRateID, 3.0f }, { &vibratoRateRangeID, 7.0f }, { &vibratoOutputID, -3.0f } } },
        { "tremolo", tremoloModule, { { &tremoloMixID, 100.0f }, { &tremoloDepthID, 90.0f }, { &tremoloSpeedID, 9.0f }, { &tremoloDepthRangeID, 20.0f } } },
        { "tape simulation", tapesimModule, { { &tapesimMixID, 100.0f }, { &tapesimWowID, 80.0f }, { &tapesimFlutterID, 60.0f }, { &tapesimInputID, 6.0f } } },
        { "chorus", chorusModule, { { &chorusMixID, 60.0f }, { &chorusDepthID, 80.0f }, { &chorusRateID, 2.0f }, { &chorusDepthRangeID, 10.0f } } },
        { "flanger", flangerModule, { { &flangerMixID, 70.0f }, { &flangerDepthID, 90.0f }, { &flangerRateID, 4.0f }, { &flangerFeedbackID, 0.8f }, { &flangerFeedbackRangeID, -0.6f } } },
        { "phaser", phaserModule, { { &phaserMixID, 100.0f }, { &phaserDepthID, 100.0f }, { &phaserRateID, 2.0f }, { &phaserOrderID, 4.0f }, { &phaserDepthRangeID, 30.0f } } },
    };

    const auto input = makeSignal (Signal::sine440, 2, (int) (0.4 * rate), rate);
    // The same input through a processor with no settings changed is the yardstick for whether a
    // module takes part.
    const auto untouched = renderProcessor ([] (PlayingProcessor&) {}, input, rate, 512);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Runs for each render on a new processor. The check comes after the settings, since it
        // asks whether they were enough to make the module active; an inactive one would pass the
        // block size test without doing anything.
        auto configure = [&c] (PlayingProcessor& playing)
        {
            for (const auto& [id, value] : c.settings)
                playing.set (*id, value);
            EXPECT_TRUE (playing.processor->stutterModule.isModuleActive (c.moduleIndex));
        };
        expectBlockSizeInvariant ([&] (int blockSize) { return renderProcessor (configure, input, rate, blockSize); }, { 1, 64, 512 });

        // Starts at -1 so that a render which failed to report its count could not pass for one
        // with no allocations.
        long allocations = -1;
        const auto processed = renderProcessor (configure, input, rate, 7, &allocations);
        EXPECT_EQ (allocations, 0);
        EXPECT_TRUE (allFinite (processed));
        // Block size invariance also holds for a module that does nothing, so the result has to
        // differ audibly from the unchanged chain as well.
        EXPECT_GT (largestDifference (processed, 0, 0, untouched, 0, 0, input.getNumSamples()), 0.01f);
    }
}

//==============================================================================
// The chunk loops share work between the channels while they move in step (one
// set of LFO sines, taps or hiss sines for both): a mono stretch puts the
// groups out of step and a third channel moves the second group twice a frame,
// and the result must still be what the sample-by-sample path gives, bit for bit.
namespace
{
template <typename Module>
bool chunksMatchSampleBySample (const std::function<void (Module&)>& setUp)
{
    constexpr double rate = 48000.0;
    // The five chunks run over 1500 frames in all. The slice therefore restarts at frame 1000,
    // which is frame 100 of the fourth chunk, so a sweep jumps back in the middle of a chunk. The
    // refresh counter doesn't wrap in that time.
    constexpr int length = 300, sliceLength = 1000, refreshLength = 2500;
    Module byChunk, bySample;
    for (auto* module : { &byChunk, &bySample })
    {
        // Both modules go through prepare, settings and reset in the same order, so they start
        // from the same state. They are prepared for two channels, although one chunk below brings
        // three.
        module->prepare ({ rate, 512, 2 });
        setUp (*module);
        module->reset();
    }

    std::array<ChainPosition, length> positions {};
    std::array<float, length> sliceProgress {}, refreshProgress {}, noProgress {};
    // A fixed seed gives the same noise on each run, so a mismatch can be reproduced.
    juce::Random random (11);
    int counter = 0;
    // The mono chunk moves only the first group, so the groups are out of step when stereo
    // returns; the chunk with three channels then changes their relation again. State is kept from
    // chunk to chunk, so the order of this list is part of the test.
    for (const auto channels : { 2, 1, 2, 3, 2 })
    {
        for (int k = 0; k < length; ++k, ++counter)
        {
            // The counter runs on across the chunks, so the positions continue where the last
            // chunk ended. Both progress arrays come from the same position the sample path gets,
            // which keeps the two paths on equal sweeps.
            positions[(size_t) k] = { counter % sliceLength, sliceLength, counter % refreshLength, refreshLength };
            const auto& at = positions[(size_t) k];
            sliceProgress[(size_t) k] = moduleProgress (0, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
            refreshProgress[(size_t) k] = moduleProgress (1, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
        }

        juce::AudioBuffer<float> chunked (channels, length);
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < length; ++k)
                chunked.setSample (c, k, random.nextFloat() * 2.0f - 1.0f);
        // The copy must be taken before processChunk, which writes its results over its input.
        juce::AudioBuffer<float> sampled (chunked);

        byChunk.processChunk ({ chunked.getArrayOfWritePointers(), 0, length, channels, positions.data(), sliceProgress.data(),
                                refreshProgress.data(), noProgress.data() });
        // Frames are the outer loop and channels the inner one, because channels of a frame can
        // share state: in the vibrato, channel 1 uses the delay channel 0 has just computed.
        // Running one whole channel first would break that and give another result.
        for (int k = 0; k < length; ++k)
            for (int c = 0; c < channels; ++c)
            {
                const auto& at = positions[(size_t) k];
                auto* x = sampled.getWritePointer (c) + k;
                *x = bySample.process (*x, c, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
            }

        // Comparing memory and not values is stricter for zeros, as it tells -0 from +0, and it
        // accepts two NaNs with equal bits. The first mismatch ends the run, since the carried
        // state would make later chunks differ too.
        for (int c = 0; c < channels; ++c)
            if (std::memcmp (chunked.getReadPointer (c), sampled.getReadPointer (c), sizeof (float) * (size_t) length) != 0)
            {
                ADD_FAILURE() << channels << " channels: channel " << c << " differs";
                return false;
            }
    }
    return true;
}

/** Mix, depth and rate sweeping with the slice; the modules' own settings come on top. */
template <typename Module>
void sweepMixAndGains (Module& module)
{
    // With follow 0 the settings move with the slice: the mix from 40 to 100 and the input gain
    // from -3 to +3 dB. The mix stays well above zero, so no frame is fully dry.
    module.setFollow (0);
    module.setMix (40.0f);
    module.setMixRange (100.0f);
    module.setInput (-3.0f);
    module.setInputRange (3.0f);
}
} // namespace

TEST (ModulationChunks, ChannelsOutOfStepStillGiveWhatSampleBySampleGives)
{
    EXPECT_TRUE (chunksMatchSampleBySample<VibratoModule> ([] (auto& m) { sweepMixAndGains (m); m.setRate (3.0f); m.setRateRange (9.0f); }));
    EXPECT_TRUE (chunksMatchSampleBySample<TremoloModule> ([] (auto& m) { sweepMixAndGains (m); m.setSpeed (4.0f); m.setSpeedRange (15.0f); }));
    EXPECT_TRUE (chunksMatchSampleBySample<TapesimModule> ([] (auto& m) { sweepMixAndGains (m); m.setWow (40.0f); m.setWowRange (100.0f); }));
    EXPECT_TRUE (chunksMatchSampleBySample<ChorusModule> ([] (auto& m) { sweepMixAndGains (m); m.setRate (2.0f); m.setRateRange (8.0f); }));
    // The feedback changes sign on its way from 0.5 to -0.8, so the loop is tried with both
    // polarities in one run.
    EXPECT_TRUE (chunksMatchSampleBySample<FlangerModule> ([] (auto& m) { sweepMixAndGains (m); m.setFeedback (0.5f); m.setFeedbackRange (-0.8f); }));
    EXPECT_TRUE (chunksMatchSampleBySample<PhaserModule> ([] (auto& m) { sweepMixAndGains (m); m.setOrder (5.0f); m.setDepth (100.0f); }));
}

TEST (Chorus, ChunkLoopMatchesSampleBySampleThroughBadInputMixDropoutsAndBadSettings)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        // Each pair is a setting and its range companion; equal values hold still, and NaN in both
        // leaves no usable end to fall back on.
        float mixFrom, mixTo, depthFrom, depthTo, rateFrom, rateTo, outputFrom, outputTo;
        int channels;
        bool overflowingBurst; // voices that sum past the float range
    };
    // A mix from -30 to 30 crosses zero halfway, which leaves the first half of the slice dry. The
    // one-channel row also takes the overflowing burst, so that case is covered both with and
    // without a second channel. The NaN rows ask only that both paths give the same result.
    const Case cases[] { { "steady", 60.0f, 60.0f, 30.0f, 30.0f, 0.6f, 0.6f, 0.0f, 0.0f, 2, false },
                         { "mix sweeping", 40.0f, 100.0f, 30.0f, 30.0f, 0.6f, 0.6f, 0.0f, 0.0f, 2, false },
                         { "dry for half the slice", -30.0f, 30.0f, 30.0f, 30.0f, 0.6f, 0.6f, 0.0f, 0.0f, 2, false },
                         { "depth, rate and output sweeping", 60.0f, 60.0f, 0.0f, 100.0f, 0.1f, 10.0f, -6.0f, 6.0f, 2, false },
                         { "fast LFOs through many quadrants", 100.0f, 100.0f, 100.0f, 100.0f, 10.0f, 10.0f, 0.0f, 0.0f, 2, false },
                         { "overflowing voices", 100.0f, 100.0f, 30.0f, 30.0f, 0.6f, 0.6f, 0.0f, 0.0f, 2, true },
                         { "NaN depth", 60.0f, 60.0f, nan, nan, 0.6f, 0.6f, 0.0f, 0.0f, 2, false },
                         { "NaN rate", 60.0f, 60.0f, 30.0f, 30.0f, nan, nan, 0.0f, 0.0f, 2, false },
                         { "steady, one channel", 60.0f, 60.0f, 30.0f, 30.0f, 0.6f, 0.6f, 0.0f, 0.0f, 1, true },
                         { "steady, three channels", 60.0f, 60.0f, 30.0f, 30.0f, 0.6f, 0.6f, 0.0f, 0.0f, 3, false } };
    for (const auto& c : cases)
    {
        auto input = noiseWithBadSamples (c.channels, 9000);
        // The burst fills frames 3000 to 3399 of each channel with the largest float, so adding
        // voices together goes to infinity. The frames after it show whether both paths recover
        // alike.
        if (c.overflowingBurst)
            for (auto& channel : input)
                std::fill (channel.begin() + 3000, channel.begin() + 3400, std::numeric_limits<float>::max());
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<ChorusModule> (
            [&] (ChorusModule& m) {
                m.setMix (c.mixFrom), m.setMixRange (c.mixTo);
                m.setDepth (c.depthFrom), m.setDepthRange (c.depthTo);
                m.setRate (c.rateFrom), m.setRateRange (c.rateTo);
                m.setOutput (c.outputFrom), m.setOutputRange (c.outputTo);
            },
            input, 2400, c.channels))
            << c.name;
    }
}
