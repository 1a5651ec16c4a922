// Delay, reverb and spread: echo timing and amplitude, ping-pong, the reverb's
// sizes, levels, pre-delay and long-run stability, the spread's mono and
// stereo behaviour, exact caches, and every rate and block size surviving.

#include "engine/modules/Delay.h"
#include "engine/modules/Reverb.h"
#include "engine/modules/Spreader.h"
#include "support/AudioChecks.h"
#include "support/CacheChecks.h"
#include "support/ChunkStepping.h"

#include <bit>
#include <cstdint>
#include <set>

using namespace tamborel;
using namespace tamborel::test;

namespace
{
juce::AudioBuffer<float> impulse (int numChannels, int numSamples, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    for (int c = 0; c < numChannels; ++c)
        buffer.setSample (c, 0, amplitude);
    return buffer;
}

std::vector<int> nonZeroIndices (const juce::AudioBuffer<float>& buffer, int channel)
{
    std::vector<int> indices;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (channel, i) != 0.0f)
            indices.push_back (i);
    return indices;
}

int firstNonZero (const juce::AudioBuffer<float>& buffer, int channel)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (buffer.getSample (channel, i) != 0.0f)
            return i;
    return -1;
}

float rmsOf (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
    return (float) std::sqrt (sum / (double) (length * buffer.getNumChannels()));
}
} // namespace

// ---------------------------------------------------------------------------
// Delay
// ---------------------------------------------------------------------------

TEST (DelayModule, EchoArrivesAtTheExactSampleAsTanhOfTheInput)
{
    // 250 ms at 48 kHz is exactly 12000 samples.
    constexpr double rate = 48000.0;
    constexpr int echo = 12000;
    struct Case
    {
        float feedback;
        std::vector<std::pair<int, float>> expected;
    };
    const auto first = std::tanh (0.7f * 0.5f);
    const Case cases[] {
        { 0.0f, { { 0, 0.5f }, { echo, first } } },
        { 0.5f, { { 0, 0.5f }, { echo, first }, { 2 * echo, std::tanh (0.7f * 0.5f * first) } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.feedback);
        const auto output = renderModule<DelayModule> ([&] (DelayModule& m) {
            m.setMix (100.0f);
            m.setMixRange (100.0f);
            m.setFeedback (c.feedback);
            m.setFeedbackRange (c.feedback);
        }, impulse (2, 2 * echo + 10), rate, 512);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto indices = nonZeroIndices (output, channel);
            ASSERT_EQ (indices.size(), c.expected.size());
            for (size_t k = 0; k < indices.size(); ++k)
            {
                EXPECT_EQ (indices[k], c.expected[k].first);
                EXPECT_FLOAT_EQ (output.getSample (channel, indices[k]), c.expected[k].second);
            }
        }
    }
}

TEST (DelayModule, PingPongAlternatesBetweenTheChannels)
{
    constexpr int echo = 12000;
    const auto output = renderModule<DelayModule> ([] (DelayModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setFeedback (0.5f);
        m.setFeedbackRange (0.5f);
        m.setPingPong (true);
    }, impulse (2, 4 * echo), 48000.0, 512);

    // Only the left line takes the input; each crossing waits for the other side,
    // and the left side hears the right one a sample later.
    const auto e1 = std::tanh (0.7f * 0.5f);
    const auto e2 = std::tanh (0.7f * 0.5f * e1);
    const auto e3 = std::tanh (0.7f * 0.5f * e2);
    EXPECT_EQ (nonZeroIndices (output, 0), (std::vector<int> { 0, echo, 3 * echo + 1 }));
    EXPECT_EQ (nonZeroIndices (output, 1), (std::vector<int> { 0, 2 * echo }));
    EXPECT_FLOAT_EQ (output.getSample (0, echo), e1);
    EXPECT_FLOAT_EQ (output.getSample (1, 2 * echo), e2);
    EXPECT_FLOAT_EQ (output.getSample (0, 3 * echo + 1), e3);

    // With the direction swapped the right side takes the input.
    const auto swapped = renderModule<DelayModule> ([] (DelayModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setPingPong (true);
        m.setPingPongDirection (true);
    }, impulse (2, 3 * echo), 48000.0, 512);
    EXPECT_EQ (nonZeroIndices (swapped, 1).at (1), echo);
    EXPECT_EQ (nonZeroIndices (swapped, 0).at (1), 2 * echo + 1);
}

TEST (DelayModule, MonoCases)
{
    constexpr int echo = 12000;
    struct Case
    {
        bool pingPong, direction;
        std::vector<int> expected;
    };
    const Case cases[] {
        { false, false, { 0, echo, 2 * echo, 3 * echo } }, // plain feedback repeats
        { true, false, { 0, echo } },                      // no right side to come back from: one echo
        { true, true, { 0 } },                             // the input goes to the missing right side: no echo
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.pingPong) + " " + juce::String ((int) c.direction));
        const auto output = renderModule<DelayModule> ([&] (DelayModule& m) {
            m.setMix (100.0f);
            m.setMixRange (100.0f);
            m.setFeedback (0.5f);
            m.setFeedbackRange (0.5f);
            m.setPingPong (c.pingPong);
            m.setPingPongDirection (c.direction);
        }, impulse (1, 3 * echo + 10), 48000.0, 512);
        EXPECT_EQ (nonZeroIndices (output, 0), c.expected);
    }
}

TEST (DelayModule, MixZeroAppliesOnlyTheGainsAndNotANumberDoesNotStick)
{
    expectMixZeroGives<DelayModule> ([] (DelayModule&) {}, 6.0f, -12.0f, true, { 48000.0, 4096, 512 });

    auto poisoned = makeSignal (Signal::fullScaleNoise, 2, 48000, 48000.0);
    poisoned.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    const auto echoed = renderModule<DelayModule> ([] (DelayModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setTime (10.0f);
        m.setTimeRange (10.0f);
        m.setFeedback (0.9f);
        m.setFeedbackRange (0.9f);
    }, poisoned, 48000.0, 512);
    for (int i = 11; i < echoed.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (echoed.getSample (0, i))) << i;
}

TEST (DelayModule, LinesHoldFourSecondsAtEveryRate)
{
    for (auto rate : tortureSampleRates)
    {
        DelayModule delay;
        delay.prepare ({ rate, 512, 2 });
        EXPECT_EQ (delay.getMaximumDelay(), (int) (4.0f * (float) rate));
    }
}

TEST (DelayModule, LoopTanhIsTheRoundedTanhAndStaysBounded)
{
    // Within a unit of the float the double tanh rounds to, over every scale the
    // loop meets (the rounded double may itself be a unit off the exact value).
    const auto unitsApart = [] (float a, float b) { return std::abs ((long long) std::bit_cast<std::int32_t> (a) - std::bit_cast<std::int32_t> (b)); };
    for (double magnitude = 1.0e-30; magnitude < 30.0; magnitude *= 1.0007)
        for (const auto sign : { 1.0f, -1.0f })
        {
            const auto x = sign * (float) magnitude;
            ASSERT_LE (unitsApart (delayLoopTanh (x), (float) std::tanh ((double) x)), 1) << x;
        }

    struct Case
    {
        float x, expected;
    };
    const Case cases[] { { 0.0f, 0.0f },
                         { 12.0f, 1.0f },
                         { -40.0f, -1.0f },
                         { std::numeric_limits<float>::max(), 1.0f },
                         { std::numeric_limits<float>::infinity(), 1.0f },
                         { -std::numeric_limits<float>::infinity(), -1.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (delayLoopTanh (c.x), c.expected) << c.x;
    EXPECT_EQ (std::abs (delayLoopTanh (std::numeric_limits<float>::quiet_NaN())), 1.0f);
}

// The chunk loop reads a whole chunk's echoes before it writes any when no
// delay is shorter than the chunk, and does so piece by piece, each no longer
// than the shortest echo, otherwise; either way it must give what process()
// gives, through bad samples, dry stretches, crossings between the sides and
// odd channel counts.
TEST (DelayModule, ChunkLoopMatchesSampleBySampleThroughBadInputAndMixDropouts)
{
    struct Case
    {
        const char* name;
        float mixFrom, mixTo, timeFrom, timeTo;
        bool pingPong, rightTakesInput;
        int channels;
    };
    const Case cases[] { { "steady", 60.0f, 60.0f, 10.0f, 10.0f, false, false, 2 },
                         { "mix sweeping", 40.0f, 100.0f, 10.0f, 10.0f, false, false, 2 },
                         { "dry for half the slice", -30.0f, 30.0f, 10.0f, 10.0f, false, false, 2 },
                         { "time across the chunk lengths", 60.0f, 60.0f, 0.5f, 12.0f, false, false, 2 },
                         { "ping-pong", 40.0f, 100.0f, 6.0f, 6.0f, true, false, 2 },
                         { "ping-pong from the right, dry stretches", -30.0f, 30.0f, 6.0f, 6.0f, true, true, 2 },
                         { "ping-pong, one channel", 60.0f, 60.0f, 6.0f, 6.0f, true, true, 1 },
                         { "steady, one channel", 60.0f, 60.0f, 10.0f, 10.0f, false, false, 1 },
                         { "steady, three channels", 60.0f, 60.0f, 10.0f, 10.0f, false, false, 3 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<DelayModule> (
            [&] (DelayModule& m) {
                m.setInput (6.0f), m.setInputRange (6.0f);
                m.setFeedback (0.8f), m.setFeedbackRange (0.8f);
                m.setTime (c.timeFrom), m.setTimeRange (c.timeTo);
                m.setPingPong (c.pingPong), m.setPingPongDirection (c.rightTakesInput);
                m.setMix (c.mixFrom), m.setMixRange (c.mixTo);
            },
            input, 2400, c.channels))
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// Reverb
// ---------------------------------------------------------------------------

namespace
{
/** Two reverbs made by `prepared`, one run through its chunk loop and one
    through process() sample by sample, over the input in chunks of 256 with a
    3000-sample slice; `beforeChunk` may change a reverb's settings before each
    chunk. True when they agree bit for bit. */
bool reverbChunksMatchSamples (const std::function<std::unique_ptr<ReverbModule>()>& prepared, const juce::AudioBuffer<float>& input,
                               const std::function<void (ReverbModule&, int chunkIndex)>& beforeChunk = {})
{
    constexpr int chunkLength = 256, sliceLength = 3000;
    auto chunked = prepared(), sampled = prepared();
    auto viaChunks = input, viaSamples = input;

    std::array<ChainPosition, chunkLength> positions;
    std::array<float, chunkLength> progress, none {};
    for (int start = 0; start < input.getNumSamples(); start += chunkLength)
    {
        if (beforeChunk)
            for (auto* reverb : { chunked.get(), sampled.get() })
                beforeChunk (*reverb, start / chunkLength);
        const auto length = juce::jmin (chunkLength, input.getNumSamples() - start);
        for (int k = 0; k < length; ++k)
        {
            positions[(size_t) k] = { (start + k) % sliceLength, sliceLength, 0, 0 };
            progress[(size_t) k] = moduleProgress (0, positions[(size_t) k].slicePosition, sliceLength, 0, 0);
            for (int channel = 0; channel < 2; ++channel)
            {
                auto& x = viaSamples.getWritePointer (channel)[start + k];
                x = sampled->process (x, channel, positions[(size_t) k].slicePosition, sliceLength, 0, 0);
            }
        }
        chunked->processChunk ({ viaChunks.getArrayOfWritePointers(), start, length, 2, positions.data(), progress.data(), none.data(),
                                 none.data() });
    }
    return bitIdentical (viaChunks, viaSamples);
}
} // namespace

// The chunk loop runs a settled room in stretches, combs first and all-passes
// after; a mix moving across the slice (and leaving single calls dry where it
// crosses zero) must still give what process() gives sample by sample.
TEST (ReverbModule, ChunkLoopWithOnlyTheGainsMovingIsProcessSampleBySample)
{
    struct Case
    {
        float mix, mixRange;
    };
    const Case cases[] { { 60.0f, 0.0f }, { -30.0f, 30.0f }, { 0.0f, 0.0015f } };
    constexpr double rate = 48000.0;
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 24000, rate);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mix) + " to " + juce::String (c.mixRange));
        EXPECT_TRUE (reverbChunksMatchSamples (
            [&] {
                auto reverb = std::make_unique<ReverbModule>();
                reverb->setMix (c.mix);
                reverb->setMixRange (c.mixRange);
                reverb->setTail (6.0f);
                reverb->setTailRange (6.0f);
                reverb->setInput (3.0f);
                reverb->setInputRange (-3.0f);
                reverb->setOutputRange (-6.0f);
                reverb->prepare ({ rate, 256, 2 });
                return reverb;
            },
            input));
    }
}

// A mix moved between chunks reaches the wet level at the room's next move,
// which may fall within a stretch of calls: the calls before it keep the old level.
TEST (ReverbModule, ChunkLoopTakesAMixMovedBetweenChunksWhereProcessTakesIt)
{
    constexpr double rate = 48000.0;
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 12000, rate);
    EXPECT_TRUE (reverbChunksMatchSamples (
        [&] {
            auto reverb = std::make_unique<ReverbModule>();
            reverb->setTail (1.0f);
            reverb->setTailRange (9.0f);
            reverb->prepare ({ rate, 256, 2 });
            return reverb;
        },
        input,
        [] (ReverbModule& reverb, int chunkIndex) {
            const auto mix = 30.0f + 15.0f * (float) (chunkIndex % 5);
            reverb.setMix (mix);
            reverb.setMixRange (mix);
        }));
}

// Each call of a chunk takes its settings' pass before its combs run, so a
// room sweeping across the slice (new feedback, damping and pre-delay within a
// stretch of calls), a mix dropping out and odd channel counts must still give
// what process() gives sample by sample.
TEST (ReverbModule, ChunkLoopMatchesSampleBySampleWhileTheRoomSweeps)
{
    struct Case
    {
        const char* name;
        float mixFrom, mixTo;
        bool roomSweeps;
        int channels;
    };
    const Case cases[] { { "room sweeping", 60.0f, 60.0f, true, 2 },
                         { "room sweeping, dry for half the slice", -30.0f, 30.0f, true, 2 },
                         { "room sweeping, one channel", 40.0f, 100.0f, true, 1 },
                         { "room sweeping, three channels", 60.0f, 60.0f, true, 3 },
                         { "steady, three channels", 60.0f, 60.0f, false, 3 } };
    for (const auto& c : cases)
    {
        const auto input = noiseWithBadSamples (c.channels, 6000);
        const auto range = [&c] (float from, float to) { return c.roomSweeps ? to : from; };
        EXPECT_TRUE (chunkLoopMatchesSampleBySample<ReverbModule> (
            [&] (ReverbModule& m) {
                m.setInput (3.0f), m.setInputRange (-3.0f);
                m.setTail (1.0f), m.setTailRange (range (1.0f, 9.0f));
                m.setPreDelay (0.0f), m.setPreDelayRange (range (0.0f, 20.0f));
                m.setDiffuse (10.0f), m.setDiffuseRange (range (10.0f, 90.0f));
                m.setMix (c.mixFrom), m.setMixRange (c.mixTo);
            },
            input, 2400, c.channels))
            << c.name;
    }
}

TEST (ReverbModule, MixZeroIsIdentity)
{
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 8192, 44100.0);
    const auto output = renderModule<ReverbModule> ([] (ReverbModule& m) { m.setTail (10.0f); }, input, 44100.0, 512);
    EXPECT_TRUE (bitIdentical (output, input));
}

TEST (ReverbModule, SixtySecondsOfNoiseAtLongestTailAndFullDiffusionStayBounded)
{
    constexpr double rate = 44100.0;
    const auto input = makeSignal (Signal::fullScaleNoise, 2, (int) (60.0 * rate), rate);
    const auto output = renderModule<ReverbModule> ([] (ReverbModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setTail (10.0f);
        m.setTailRange (10.0f);
        m.setDiffuse (100.0f);
        m.setDiffuseRange (100.0f);
    }, input, rate, 512);
    EXPECT_TRUE (allFinite (output));
    EXPECT_LT (peakOf (output), 8.0f);
    const auto tenSeconds = (int) (10.0 * rate);
    EXPECT_LT (rmsOf (output, 5 * tenSeconds, tenSeconds), 1.2f * rmsOf (output, tenSeconds, tenSeconds));
}

TEST (ReverbModule, LongestTailAndFullDiffusionReachTheCombs)
{
    auto reverb = std::make_unique<ReverbModule>();
    reverb->setMix (100.0f);
    reverb->setMixRange (100.0f);
    reverb->setTail (10.0f);
    reverb->setTailRange (10.0f);
    reverb->setDiffuse (100.0f);
    reverb->setDiffuseRange (100.0f);
    reverb->prepare ({ 48000.0, 512, 1 });
    for (int i = 0; i < 9600; ++i)
        reverb->process (0.0f, 0, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ (reverb->getRoomSize(), 1.0f);
    EXPECT_FLOAT_EQ (reverb->getCombFeedback (0, 0), 0.98f);
    EXPECT_FLOAT_EQ (reverb->getCombFeedback (1, 7), 0.98f);
    EXPECT_EQ (reverb->getCombDamping1 (0, 3), 0.0f);
}

TEST (ReverbModule, TuningScalesWithEveryRateUpTo192kHz)
{
    const int combTunings[] { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    const int allPassTunings[] { 556, 441, 341, 225 };
    for (const double rate : { 22050.0, 44100.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        auto reverb = std::make_unique<ReverbModule>();
        reverb->prepare ({ rate, 512, 2 });
        const auto scale = (float) rate / 44100.0f;
        std::set<int> distinct;
        for (int bank = 0; bank < 2; ++bank)
        {
            for (int i = 0; i < 8; ++i)
            {
                EXPECT_EQ (reverb->getCombLength (bank, i), (int) ((float) (combTunings[i] + 23 * bank) * scale));
                distinct.insert (reverb->getCombLength (bank, i));
            }
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ (reverb->getAllPassLength (bank, i), (int) ((float) (allPassTunings[i] + 23 * bank) * scale));
        }
        EXPECT_EQ (distinct.size(), 16u);
    }
}

TEST (ReverbModule, SettersStoreRealChangesAndSetTheLevels)
{
    auto reverb = std::make_unique<ReverbModule>();
    reverb->setMix (40.0f);
    reverb->setMixRange (40.0f);
    reverb->setMix (60.0f);
    reverb->setMixRange (60.0f);
    EXPECT_FLOAT_EQ (reverb->getWetLevel(), 0.2f);
    EXPECT_FLOAT_EQ (reverb->getDryGain(), 0.2f);
    reverb->setMix (60.0005f);
    reverb->setMixRange (60.0005f);
    EXPECT_EQ (reverb->getMix().get(), 60.0f);
    reverb->setMix (100.0f);
    reverb->setMixRange (100.0f);
    EXPECT_FLOAT_EQ (reverb->getWetLevel(), 1.0f / 3.0f);
    EXPECT_EQ (reverb->getDryGain(), 0.0f);

    reverb->prepare ({ 44100.0, 512, 2 });
    reverb->process (0.0f, 0, 0, 0, 0, 0);
    EXPECT_FALSE (reverb->isUpdateRequested());
    reverb->setTail (2.0005f);
    reverb->setTailRange (2.0005f);
    reverb->setDiffuseRange (70.0009f);
    EXPECT_FALSE (reverb->isUpdateRequested());
    EXPECT_EQ (reverb->getTail().get(), 2.0f);
    reverb->setPreDelayRange (50.0f);
    EXPECT_TRUE (reverb->isUpdateRequested());
}

TEST (ReverbModule, ResetLeavesAPendingChangeToTheNextCall)
{
    // A setter on another thread may store its change while reset reads the
    // settings: a reset that cleared the request could lose that change.
    auto reverb = std::make_unique<ReverbModule>();
    reverb->setMix (100.0f);
    reverb->setMixRange (100.0f);
    reverb->prepare ({ 44100.0, 512, 2 });
    reverb->process (0.0f, 0, 0, 0, 0, 0);
    ASSERT_FALSE (reverb->isUpdateRequested());

    reverb->setTail (8.0f);
    reverb->setTailRange (8.0f);
    reverb->reset();
    EXPECT_TRUE (reverb->isUpdateRequested());
    reverb->process (0.0f, 0, 0, 0, 0, 0);
    EXPECT_FALSE (reverb->isUpdateRequested()) << "the next call takes the request";
}

TEST (ReverbModule, PreparationKeepsTheLevelsTheMixSet)
{
    // A host re-preparing (new rate, transport reset) must not change the balance.
    auto reverb = std::make_unique<ReverbModule>();
    reverb->setMix (50.0f);
    reverb->setMixRange (50.0f);
    reverb->prepare ({ 44100.0, 512, 2 });
    EXPECT_FLOAT_EQ (reverb->getWetLevel(), 1.0f / 6.0f);
    EXPECT_FLOAT_EQ (reverb->getDryGain(), 0.25f);
    EXPECT_FLOAT_EQ (reverb->getWetGain1(), 1.0f / 6.0f);
    reverb->prepare ({ 96000.0, 512, 2 });
    EXPECT_FLOAT_EQ (reverb->getDryGain(), 0.25f);
}

TEST (ReverbModule, PreDelayPositionsTheFirstReflection)
{
    // Pre-delay 20 acts as 50 ms: 2205 calls at 44.1 kHz, then the shortest comb (1116).
    constexpr double rate = 44100.0;
    const auto configure = [] (ReverbModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setPreDelay (20.0f);
        m.setPreDelayRange (20.0f);
    };
    const auto mono = renderModule<ReverbModule> (configure, impulse (1, 8192), rate, 512);
    EXPECT_EQ (firstNonZero (mono, 0), 2205 + 1116);

    // Two channels step the line twice per frame: the same request spans half the frames.
    const auto stereo = renderModule<ReverbModule> (configure, impulse (2, 8192), rate, 512);
    EXPECT_EQ (firstNonZero (stereo, 0), (2205 + 1116 + 1) / 2);

    // A reset starts the pre-delay at its setting rather than gliding up to it.
    auto reverb = std::make_unique<ReverbModule>();
    configure (*reverb);
    reverb->prepare ({ rate, 512, 2 });
    EXPECT_FLOAT_EQ (reverb->getPreDelayMs(), 50.0f);
    reverb->setPreDelay (80.0f);
    reverb->setPreDelayRange (80.0f);
    reverb->reset();
    EXPECT_FLOAT_EQ (reverb->getPreDelayMs(), 200.0f);
}

TEST (ReverbPreDelayLine, ReadsTheLengthBehindAndKeepsReadingRecentAudioWhenItChanges)
{
    PreDelayLine line;
    line.setLength (100);
    for (int i = 0; i < 1000; ++i)
    {
        const auto out = line.process ((float) i);
        ASSERT_EQ (out, i < 100 ? 0.0f : (float) (i - 100));
    }
    line.setLength (250);
    EXPECT_EQ (line.process (1000.0f), 750.0f);
    line.setLength (1);
    EXPECT_EQ (line.process (1001.0f), 1001.0f);
    line.setLength (3);
    EXPECT_EQ (line.process (1002.0f), 999.0f);
    line.setLength (1000000);
    EXPECT_EQ (line.getLength(), PreDelayLine::capacity - 1);
}

TEST (ReverbModule, RangeCompanionsSweepTheRoomAcrossTheSliceWithoutSteps)
{
    constexpr double rate = 44100.0;
    auto reverb = std::make_unique<ReverbModule>();
    reverb->setMix (100.0f);
    reverb->setMixRange (100.0f);
    reverb->setTail (1.0f);
    reverb->setTailRange (10.0f);
    reverb->setDiffuse (20.0f);
    reverb->setDiffuseRange (80.0f);
    reverb->prepare ({ rate, 512, 1 });

    // A 2 s slice: the room grows from 0.1 towards 1 and the damping falls.
    const int slice = (int) (2.0 * rate);
    float previousRoom = reverb->getRoomSize();
    float largestRoomStep = 0.0f;
    std::vector<float> rooms;
    for (int i = 0; i < slice; ++i)
    {
        reverb->process (0.0f, 0, i, slice, i, 2 * slice);
        largestRoomStep = std::max (largestRoomStep, std::abs (reverb->getRoomSize() - previousRoom));
        previousRoom = reverb->getRoomSize();
        if (i % (slice / 4) == slice / 4 - 1)
            rooms.push_back (reverb->getRoomSize());
    }
    ASSERT_EQ (rooms.size(), 4u);
    EXPECT_TRUE (std::is_sorted (rooms.begin(), rooms.end()));
    EXPECT_GT (rooms.back(), 0.85f);
    EXPECT_LT (rooms.front(), 0.4f);
    EXPECT_LT (largestRoomStep, 0.0015f);
    EXPECT_LT (reverb->getDamping(), 0.4f);

    // Without the companions the room holds its setting.
    reverb->setTailRange (1.0f);
    reverb->setDiffuseRange (20.0f);
    for (int i = 0; i < slice; ++i)
        reverb->process (0.0f, 0, i, slice, i, 2 * slice);
    EXPECT_NEAR (reverb->getRoomSize(), 0.1f, 0.0011f);
}

// ---------------------------------------------------------------------------
// Spread
// ---------------------------------------------------------------------------

TEST (SpreaderModule, OneChannelGetsTheDelayedCopyAdded)
{
    // Mono: the average is the channel itself, and channel 0 adds its copy. At
    // width 100 the copy lies 8.5 ms (408 calls) behind; the 10 Hz high-pass
    // passes an impulse at nearly full height.
    constexpr double rate = 48000.0;
    constexpr int impulseAt = 4800, copyAt = impulseAt + 408;
    juce::AudioBuffer<float> input (1, 9600);
    input.clear();
    input.setSample (0, impulseAt, 1.0f);
    const auto output = renderModule<SpreaderModule> ([] (SpreaderModule& m) {
        m.setWidth (100.0f);
        m.setWidthRange (100.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
    }, input, rate, 512);

    EXPECT_EQ (output.getSample (0, impulseAt), 1.0f);
    EXPECT_NEAR (output.getSample (0, copyAt), 1.0f, 0.01f);
    for (int i = impulseAt + 1; i < copyAt; ++i)
        ASSERT_EQ (output.getSample (0, i), 0.0f) << i;
}

TEST (SpreaderModule, AddsTheDelayedCopyToOneSideAndTakesItFromTheOther)
{
    constexpr double rate = 48000.0;
    const auto input = makeSignal (Signal::sine440, 2, 9600, rate);
    const auto output = renderModule<SpreaderModule> ([] (SpreaderModule& m) {
        m.setWidth (100.0f);
        m.setWidthRange (100.0f);
        m.setMix (100.0f);
        m.setMixRange (100.0f);
    }, input, rate, 512);
    // Each call steps the line, so the right channel reads the copy one call later:
    // nearly, not exactly, the same copy.
    float largestSide = 0.0f;
    for (int i = 4800; i < input.getNumSamples(); ++i)
    {
        const auto x = input.getSample (0, i);
        const auto addedLeft = output.getSample (0, i) - x;
        const auto takenRight = x - output.getSample (1, i);
        ASSERT_NEAR (addedLeft, takenRight, 0.02f);
        largestSide = std::max (largestSide, std::abs (addedLeft));
    }
    EXPECT_GT (largestSide, 0.3f);
}

TEST (SpreaderModule, MixZeroPassesWhileTheStateMovesAndMixRisesAfterPreparation)
{
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 4096, 48000.0);
    const auto output = renderModule<SpreaderModule> ([] (SpreaderModule& m) {
        m.setOutput (-6.0f);
        m.setOutputRange (-6.0f);
    }, input, 48000.0, 512);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i) * decibelGain (-6.0f));

    SpreaderModule spread;
    spread.setMix (100.0f);
    spread.setMixRange (100.0f);
    spread.prepare ({ 48000.0, 512, 2 });
    EXPECT_EQ (spread.getSmoothedMix(), 0.0f);
    for (int i = 0; i < 480; ++i)
        spread.process (0.0f, i % 2, 0, 0, 0, 0);
    EXPECT_NEAR (spread.getSmoothedMix(), 50.0f, 0.01f);
    for (int i = 0; i < 480; ++i)
        spread.process (0.0f, i % 2, 0, 0, 0, 0);
    EXPECT_EQ (spread.getSmoothedMix(), 100.0f);
}

TEST (SpreaderModule, ResetEmptiesTheLineWithoutResizingIt)
{
    SpreaderModule spread;
    spread.setMix (100.0f);
    spread.setMixRange (100.0f);
    spread.prepare ({ 96000.0, 512, 2 });
    const auto longest = spread.getMaximumDelay();
    EXPECT_EQ (longest, (int) (96000.0f * 0.03f));
    for (int i = 0; i < 1000; ++i)
        spread.process (1.0f, i % 2, 0, 0, 0, 0);

    AllocationGuard guard;
    spread.reset();
    EXPECT_EQ (guard.count(), 0);
    EXPECT_EQ (spread.getMaximumDelay(), longest);
}

TEST (SpreaderHighPass, IsAButterworthAtTenHertzAtEveryRate)
{
    for (auto rate : tortureSampleRates)
    {
        SCOPED_TRACE (rate);
        SpreadHighPass filter;
        filter.setSampleRate (rate);
        EXPECT_NEAR (20.0 * std::log10 (filter.magnitudeAt (10.0, rate)), -3.0103, 0.001);
        EXPECT_NEAR (20.0 * std::log10 (filter.magnitudeAt (1.0, rate)), -40.0, 0.01);
        EXPECT_NEAR (20.0 * std::log10 (filter.magnitudeAt (1000.0, rate)), 0.0, 0.001);
        // Poles strictly inside the unit circle, DC strictly blocked.
        const auto& c = filter.coefficients;
        EXPECT_GT (1.0 + c[4] + c[5], 0.0);
        EXPECT_EQ (c[0] + c[1] + c[2], 0.0);

        // A minute of DC leaves nothing behind.
        float y = 1.0f;
        for (int i = 0; i < (int) rate * 60; ++i)
            y = filter.process (1.0f);
        EXPECT_LT (std::abs (y), 1.0e-6f);
    }
}

// ---------------------------------------------------------------------------
// Caches and torture
// ---------------------------------------------------------------------------

// A SettingCache over a function of three inputs of two types, each moving on
// its own. The spread works its delay out afresh for every sample and keeps no
// cache of it; its function serves here as one of floats and an int.
TEST (SettingCache, WorksAFunctionOfThreeInputsOutAgainWhenAndOnlyWhenOneMoves)
{
    expectCacheFollowsItsInputs<spreadDelay> ({ { 80.0f, 48000.0f, 1440 }, { 80.0f, 48000.0f, 1440 }, { 30.0f, 48000.0f, 1440 },
                                                { 30.0f, 44100.0f, 1440 }, { 30.0f, 44100.0f, 1440 }, { 100.0f, 44100.0f, 300 } });
}

// A setting or the rate moved after the caches filled (the spread's gains and
// its line's delay, the gains of the delay and the reverb, the delay line's
// setting): what the module gives from there is what a new module gives.
TEST (SpaceCaches, AModuleWhoseSettingOrRateMovedGivesWhatANewOneGives)
{
    struct Case
    {
        const char* name;
        float inputDb, outputDb, setting;
        double rate;
    };
    const Case before { "", 0.0f, 0.0f, 0.0f, 48000.0 };
    const auto withGains = [] (ModuleBase& m, Case c) {
        m.setMix (60.0f), m.setMixRange (60.0f);
        m.setInput (c.inputDb), m.setInputRange (c.inputDb);
        m.setOutput (c.outputDb), m.setOutputRange (c.outputDb);
    };

    const Case spreadMoves[] { { "width", 0.0f, 0.0f, -50.0f, 48000.0 }, { "rate", 0.0f, 0.0f, 0.0f, 44100.0 } };
    const auto spread = [&] (Case c) {
        return std::function<void (SpreaderModule&)> ([=] (SpreaderModule& m) {
            withGains (m, c);
            m.setWidth (80.0f + c.setting), m.setWidthRange (80.0f + c.setting);
        });
    };
    for (const auto& c : spreadMoves)
    {
        SCOPED_TRACE (juce::String ("spread, ") + c.name);
        expectCachesFollowAMove<SpreaderModule> (spread (before), spread (c), before.rate, c.rate);
    }

    const Case gainMoves[] { { "input gain", 3.0f, 0.0f, 0.0f, 48000.0 },
                             { "output gain", 0.0f, -6.0f, 0.0f, 48000.0 },
                             { "time or tail", 0.0f, 0.0f, 5.0f, 48000.0 } };
    const auto delay = [&] (Case c) {
        return std::function<void (DelayModule&)> ([=] (DelayModule& m) {
            withGains (m, c);
            m.setTime (10.0f + c.setting), m.setTimeRange (10.0f + c.setting);
            m.setFeedback (0.5f), m.setFeedbackRange (0.5f);
        });
    };
    const auto reverb = [&] (Case c) {
        return std::function<void (ReverbModule&)> ([=] (ReverbModule& m) {
            withGains (m, c);
            m.setTail (2.0f + c.setting), m.setTailRange (2.0f + c.setting);
        });
    };
    for (const auto& c : gainMoves)
    {
        SCOPED_TRACE (juce::String ("delay and reverb, ") + c.name);
        expectCachesFollowAMove<DelayModule> (delay (before), delay (c), before.rate, c.rate);
        expectCachesFollowAMove<ReverbModule> (reverb (before), reverb (c), before.rate, c.rate);
    }
}

TEST (SpaceTorture, DelayReverbAndSpreadSurviveEveryRateAndBlockSize)
{
    expectModuleSurvivesTorture<DelayModule> ([] (DelayModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setTime (10.0f);
        m.setTimeRange (2000.0f);
        m.setFeedback (0.95f);
        m.setFeedbackRange (0.95f);
        m.setPingPong (true);
        m.setInput (24.0f);
        m.setInputRange (24.0f);
    });
    expectModuleSurvivesTorture<ReverbModule> ([] (ReverbModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setTail (10.0f);
        m.setTailRange (10.0f);
        m.setPreDelay (0.0f);
        m.setPreDelayRange (100.0f);
        m.setDiffuse (100.0f);
        m.setDiffuseRange (0.0f);
        m.setInput (24.0f);
        m.setInputRange (24.0f);
    });
    expectModuleSurvivesTorture<SpreaderModule> ([] (SpreaderModule& m) {
        m.setMix (100.0f);
        m.setMixRange (100.0f);
        m.setWidth (0.0f);
        m.setWidthRange (100.0f);
        m.setInput (24.0f);
        m.setInputRange (24.0f);
    });
}

TEST (SpaceTorture, BlockSizeDoesNotChangeTheOutput)
{
    constexpr double rate = 44100.0;
    const auto input = makeSignal (Signal::fullScaleNoise, 2, 20000, rate);
    expectBlockSizeInvariant ([&] (int block) {
        return renderModule<ReverbModule> ([] (ReverbModule& m) {
            m.setMix (70.0f);
            m.setMixRange (70.0f);
            m.setPreDelay (10.0f);
            m.setPreDelayRange (60.0f);
            m.setTailRange (6.0f);
        }, input, rate, block);
    }, { 1, 7, 512, 4096 });
    expectBlockSizeInvariant ([&] (int block) {
        return renderModule<DelayModule> ([] (DelayModule& m) {
            m.setMix (70.0f);
            m.setMixRange (70.0f);
            m.setTime (30.0f);
            m.setTimeRange (90.0f);
            m.setPingPong (true);
        }, input, rate, block);
    }, { 1, 7, 512, 4096 });
}
