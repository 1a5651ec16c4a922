// The host-position layer: what each block takes from the play head, and how
// a block without a position continues the last one.

#include "support/AudioChecks.h"

#include "plugin/HostPosition.h"

#include <cmath>
#include <optional>

namespace
{
using PositionInfo = juce::AudioPlayHead::PositionInfo;
// NaN differs from itself, so an expected value must be tested with isnan before any comparison.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// An empty optional leaves that field unset in the result, which is how a host that gives no tempo
// or no time is imitated. The playing flag is set either way.
PositionInfo position (std::optional<double> bpm, std::optional<juce::int64> time, bool playing)
{
    PositionInfo info;
    if (bpm)
        info.setBpm (*bpm);
    if (time)
        info.setTimeInSamples (*time);
    info.setIsPlaying (playing);
    return info;
}

// One block: what the play head says and how long the block is, then the answer expected for it.
// The length has no effect on its own row's position, only on where a following gap continues.
struct Step
{
    const char* what;
    std::optional<PositionInfo> host; // empty: the play head gives no position this block
    int numSamples;
    float tempo;
    double samplePosition;
    bool playing;
    double published; // NaN: nothing published
};

void expectSame (const tamborel::BlockPosition& got, const Step& step)
{
    SCOPED_TRACE (step.what);
    // Exact comparison is intended: the tempos come straight from the host or the default, and the
    // positions are whole sample numbers.
    EXPECT_EQ (got.tempo, step.tempo);
    EXPECT_EQ (got.samplePosition, step.samplePosition);
    EXPECT_EQ (got.isPlaying, step.playing);
    if (std::isnan (step.published))
    {
        EXPECT_TRUE (std::isnan (got.publishedSample)) << got.publishedSample;
    }
    else
        EXPECT_EQ (got.publishedSample, step.published);
}

// The rows run through one layer in order, so each depends on those before it and cannot be moved
// or removed alone.
void runScript (tamborel::HostPosition& layer, const std::vector<Step>& script)
{
    tamborel::test::ScriptedPlayHead playHead;
    for (const auto& step : script)
    {
        // The play head is rewritten before each block. An empty step must clear it, or the last
        // position would be given again and no gap would arise.
        playHead.position = step.host ? juce::Optional<PositionInfo> (*step.host) : juce::nullopt;
        expectSame (layer.next (&playHead, step.numSamples), step);
    }
}
} // namespace

TEST (HostPosition, ScriptedTransport)
{
    // A gap starts where the last block ended: 1000 + 512 = 1512, then 1512 + 512 = 2024, and
    // after the block of 100 samples 2124. The next block of 512 ends at 2636, exactly where the
    // host returns. While stopped nothing is added, so 44100 stays. An empty block adds 0, so 64
    // appears twice.
    const std::vector<Step> script {
        { "nothing seen yet: playing at 120 from 0", std::nullopt, 256, 120.0f, 0.0, true, none },
        { "still nothing seen", std::nullopt, 256, 120.0f, 0.0, true, none },
        { "first position", position (98.5, 1000, true), 512, 98.5f, 1000.0, true, 1000.0 },
        { "gap continues from it", std::nullopt, 512, 98.5f, 1512.0, true, 1512.0 },
        { "second gap, shorter block", std::nullopt, 100, 98.5f, 2024.0, true, 2024.0 },
        { "third gap", std::nullopt, 512, 98.5f, 2124.0, true, 2124.0 },
        { "host back, tempo change", position (140.0, 2636, true), 512, 140.0f, 2636.0, true, 2636.0 },
        { "jump forward", position (140.0, 96000, true), 512, 140.0f, 96000.0, true, 96000.0 },
        { "gap after the jump", std::nullopt, 512, 140.0f, 96512.0, true, 96512.0 },
        { "stopped", position (140.0, 44100, false), 512, 140.0f, 44100.0, false, 44100.0 },
        { "gap while stopped: the position stands", std::nullopt, 512, 140.0f, 44100.0, false, 44100.0 },
        { "second gap while stopped", std::nullopt, 512, 140.0f, 44100.0, false, 44100.0 },
        { "jump back while playing", position (140.0, 0, true), 64, 140.0f, 0.0, true, 0.0 },
        { "empty block", std::nullopt, 0, 140.0f, 64.0, true, 64.0 },
        { "gap after the empty block", std::nullopt, 64, 140.0f, 64.0, true, 64.0 },
    };
    tamborel::HostPosition layer;
    runScript (layer, script);
}

TEST (HostPosition, PositionsMissingFields)
{
    // A missing tempo falls back to 120 and not to the last one known: the final row follows 90
    // and still expects 120. A missing time counts as 0, and the gap after it runs on to 128, but
    // nothing is published because that count never came from the host.
    const std::vector<Step> script {
        { "no tempo: 120", position (std::nullopt, 4800, true), 128, 120.0f, 4800.0, true, 4800.0 },
        { "no time: position 0, nothing published", position (90.0, std::nullopt, true), 128, 90.0f, 0.0, true, none },
        { "gap after a position without time publishes nothing", std::nullopt, 128, 90.0f, 128.0, true, none },
        { "neither", position (std::nullopt, std::nullopt, false), 128, 120.0f, 0.0, false, none },
    };
    tamborel::HostPosition layer;
    runScript (layer, script);
}

TEST (HostPosition, NoPlayHeadAtAll)
{
    tamborel::HostPosition layer;
    expectSame (layer.next (nullptr, 512), { "before any position", std::nullopt, 512, 120.0f, 0.0, true, none });

    // Once a position was seen, a block without a play head continues it too.
    layer.next (juce::Optional<PositionInfo> (position (100.0, 2000, false)), 512);
    // Stopped at 2000, so the 512 samples of the block before add nothing; below, playing from
    // 3000, they give 3512.
    expectSame (layer.next (nullptr, 512), { "after a stopped position", std::nullopt, 512, 100.0f, 2000.0, false, 2000.0 });
    layer.next (juce::Optional<PositionInfo> (position (100.0, 3000, true)), 512);
    expectSame (layer.next (nullptr, 512), { "after a playing position", std::nullopt, 512, 100.0f, 3512.0, true, 3512.0 });
}

TEST (HostPosition, ResetForgetsTheLastPosition)
{
    tamborel::HostPosition layer;
    // A stopped position at another tempo, so that tempo, position, playing flag and published
    // sample would each differ from the starting state if the reset left them behind.
    layer.next (juce::Optional<PositionInfo> (position (100.0, 2000, false)), 512);
    layer.reset();
    expectSame (layer.next (juce::nullopt, 512), { "after reset", std::nullopt, 512, 120.0f, 0.0, true, none });
}

TEST (HostPosition, StandaloneAlwaysPlays)
{
    // The answer says playing throughout, but a gap still follows what the host said: after the
    // stopped position 0 it stays at 0, after the playing position 100 it moves on to 612. The
    // forced flag must therefore not replace the host's own in the stored position.
    const std::vector<Step> script {
        { "stopped transport counts as playing", position (120.0, 0, false), 512, 120.0f, 0.0, true, 0.0 },
        { "gap: the host's position stands", std::nullopt, 512, 120.0f, 0.0, true, 0.0 },
        { "playing transport", position (120.0, 100, true), 512, 120.0f, 100.0, true, 100.0 },
        { "gap: the host's position moves on", std::nullopt, 512, 120.0f, 612.0, true, 612.0 },
        { "stopped with a new tempo", position (133.0, 700, false), 512, 133.0f, 700.0, true, 700.0 },
    };
    tamborel::HostPosition layer;
    layer.setAlwaysPlaying (true);
    runScript (layer, script);

    // A new layer, because the one above has seen positions and would continue them instead of
    // showing the start.
    tamborel::HostPosition fresh;
    fresh.setAlwaysPlaying (true);
    expectSame (fresh.next (nullptr, 64), { "no play head", std::nullopt, 64, 120.0f, 0.0, true, none });
}

TEST (HostPosition, ProcessorPublishesWhatTheLayerGives)
{
    struct Case
    {
        const char* what;
        std::optional<PositionInfo> host;
        double published;
    };
    // Blocks are 512 samples long, so the gaps after 1000 publish 1512 and 2024. A position
    // without time has to turn the published value back to NaN rather than leave 2024 standing.
    // The last row is stopped, which the check without a play head relies on.
    const std::vector<Case> script {
        { "position", position (120.0, 1000, true), 1000.0 },
        { "gap: extrapolated", std::nullopt, 1512.0 },
        { "gap again", std::nullopt, 2024.0 },
        { "position without time", position (120.0, std::nullopt, true), none },
        { "jump", position (120.0, 48000, false), 48000.0 },
    };

    tamborel::test::PlayingProcessor playing (44100.0, 512);
    auto& processor = *playing.processor;
    EXPECT_TRUE (std::isnan (processor.publishedHostSample.load())) << "nothing before the first block";

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (const auto& step : script)
    {
        SCOPED_TRACE (step.what);
        playing.playHead.position = step.host ? juce::Optional<PositionInfo> (*step.host) : juce::nullopt;
        // The block is processed in place, so without this the output of one step would be the
        // input of the next.
        block.clear();
        processor.processBlock (block, midi);
        if (std::isnan (step.published))
        {
            EXPECT_TRUE (std::isnan (processor.publishedHostSample.load()));
        }
        else
            EXPECT_EQ (processor.publishedHostSample.load(), step.published);
    }

    processor.setPlayHead (nullptr);
    processor.processBlock (block, midi);
    EXPECT_EQ (processor.publishedHostSample.load(), 48000.0) << "no play head continues the last position, which stood";

    // The play head is still null here, so only forgetting the old position can bring back NaN;
    // otherwise 48000 would be published again.
    processor.prepareToPlay (44100.0, 512);
    processor.processBlock (block, midi);
    EXPECT_TRUE (std::isnan (processor.publishedHostSample.load())) << "preparing forgets the transport";
}

TEST (HostPosition, StandaloneProcessorRunsTheEngineWhileTheTransportIsStopped)
{
    struct Case
    {
        juce::AudioProcessor::WrapperType wrapper;
        bool engineRuns;
    };
    for (const auto& c : { Case { juce::AudioProcessor::wrapperType_Standalone, true }, Case { juce::AudioProcessor::wrapperType_VST3, false } })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (c.wrapper));
        // The processor takes its wrapper type from this setting while it is constructed, so it
        // has to be set before and cannot be changed later. It is put back right after, so that
        // processors made later are not affected.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        tamborel::test::PlayingProcessor playing (44100.0, 512);
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (playing.processor->wrapperType, c.wrapper);

        playing.set (stutterSyncID, 0.0f);
        playing.set (stutterTimeFreeID, 5.0f);
        // The transport stays stopped for the whole render, so whatever differs between the two
        // rounds comes from the wrapper type.
        playing.playHead.set (120.0, 0, false);

        const auto input = tamborel::test::makeSignal (tamborel::test::Signal::fullScaleNoise, 2, 2048, 44100.0);
        // Rendering overwrites its buffer, so the input is kept apart for the comparison.
        auto output = input;
        playing.render (output, 512);

        // Counts over both channels, 2 x 2048 = 4096 samples. A running engine must change more
        // than 2048 of them, over half, so a few altered samples are not enough; a stopped plug-in
        // must pass the input through bit for bit.
        int differing = 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                differing += output.getSample (ch, i) != input.getSample (ch, i) ? 1 : 0;
        if (c.engineRuns)
        {
            EXPECT_GT (differing, input.getNumSamples());
        }
        else
            EXPECT_EQ (differing, 0);
    }
}
