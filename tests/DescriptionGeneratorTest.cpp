// Turning a description into settings: the uniform draw, seeded golden runs
// over entries whose every value the design fixes, the application to the
// parameter tree (order, clamping, notification), the worker thread, and the
// worker's lifetime against the popup and the window that own it. (These run
// under ThreadSanitizer too, without a display: no window is put on screen.)

#include "editor/PluginEditor.h"
#include "generator/AiGenPopup.h"
#include "generator/DescriptionGenerator.h"
#include "plugin/PluginProcessor.h"
#include "support/EditorHarness.h"
#include "support/ParameterWriteLatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <set>
#include <system_error>
#include <thread>

namespace
{
// A seed used only by these tests: the golden values below follow from it.
constexpr std::uint32_t testSeed = 20261217;

/** Records what the host hears: value changes in order, and any gesture. */
struct HostRecorder : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // Holding the worker at its first write keeps it mid-generation for
        // as long as a test needs, however the threads are scheduled.
        if (changedIndices.empty() && holdFirstChange != nullptr)
            holdFirstChange->wait (-1);
        changedIndices.push_back (index);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    std::vector<int> changedIndices;
    std::atomic<int> gestures { 0 };
    juce::WaitableEvent* holdFirstChange = nullptr;
};

/** Lets a held worker go on when the test leaves, whichever way it leaves. */
struct Release
{
    ~Release() { event.signal(); }
    juce::WaitableEvent event;
};

class DescriptionGeneratorTest : public testing::Test
{
protected:
    float plainValue (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    /** Every parameter whose value left its default, by ID. */
    std::map<juce::String, float> changedParameters() const
    {
        std::map<juce::String, float> changed;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getValue() != ranged->getDefaultValue())
                changed[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
        return changed;
    }

    /** What the parameter makes of a value set to it: snapped and clamped. */
    float heldValueFor (const juce::String& id, float value) const
    {
        auto* parameter = processor.apvts.getParameter (id);
        return parameter->convertFrom0to1 (parameter->convertTo0to1 (value));
    }

    TamborelAudioProcessor processor;
};

juce::String resultText (const std::vector<std::pair<const char*, float>>& lines)
{
    juce::String text;
    text << (int) lines.size() << " parameters applied:\n";
    for (const auto& [id, value] : lines)
        text << id << " = " << juce::String (value, 2) << "\n";
    return text;
}
} // namespace

TEST (UniformDraw, CoversZeroToOneWithTheTopOutputsGivingExactlyOne)
{
    struct Case
    {
        std::uint32_t engineOutput;
        float r;
    };
    const Case cases[] = {
        { 0u, 0.0f },
        { 1u, 1.0f / 4294967296.0f },
        { 0x80000000u, 0.5f },
        { 0xFFFFFF7Fu, 0.99999994f }, // the largest output that stays below 1
        { 0xFFFFFF80u, 1.0f },
        { 0xFFFFFFFFu, 1.0f },
    };
    for (const auto& c : cases)
        EXPECT_EQ (uniformFromEngineOutput (c.engineOutput), c.r) << std::hex << c.engineOutput;
}

TEST_F (DescriptionGeneratorTest, SeededRunsOverFullyGivenEntriesSetExactlyTheseValues)
{
    struct Case
    {
        const char* description;
        std::vector<std::pair<const char*, float>> lines;
    };
    const Case cases[] = {
        { "instant", { { "refreshTimeBpm", 4.51f }, { "refreshTimeFree", 13.18f }, { "stutterTimeBpm", 0.02f }, { "stutterTimeFree", 8.61f } } },
        { "triplet", { { "refreshSync", 1.00f }, { "stutterSync", 1.00f }, { "stutterTimeBpm", 7.00f } } },
        { "filter", { { "lopassFreq", 3090.86f }, { "lopassMix", 52.23f } } },
        { "ping pong", { { "delayFeedback", 0.60f }, { "delayMix", 62.28f }, { "delayPingPong", 1.00f }, { "delayTime", 361.48f } } },
        { "plate", { { "reverbDiffuse", 72.72f }, { "reverbMix", 52.28f }, { "reverbPreDelay", 10.32f }, { "reverbTail", 4.46f } } },
        { "glitch", { { "bitcrusherBit", 4.03f }, { "bitcrusherMix", 65.38f }, { "distortionDrive", 51.65f }, { "distortionMix", 48.97f }, { "stutterTimeBpm", 7.66f }, { "stutterTimeFree", 89.95f } } },
        // Each rule draws on its own: the distortion group's Mix took part, its drive did not.
        { "trap", { { "distortionMix", 30.16f }, { "sidechainMix", 65.38f }, { "sidechainVol", -7.67f }, { "stutterSync", 1.00f }, { "stutterTimeBpm", 13.66f } } },
        { "subtle", { { "lopassFreq", 12815.99f }, { "lopassMix", 18.18f }, { "mix", 15.20f }, { "stutterTimeFree", 722.96f } } },
    };

    for (const auto& c : cases)
    {
        TamborelAudioProcessor fresh;
        DescriptionGenerator generator (fresh.apvts, testSeed);
        EXPECT_EQ (generator.runGeneration (c.description), resultText (c.lines)) << c.description;

        // Only the named parameters moved, each to what its range makes of the value.
        std::map<juce::String, float> changed;
        for (auto* parameter : fresh.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged->getValue() != ranged->getDefaultValue())
                changed[ranged->getParameterID()] = ranged->convertFrom0to1 (ranged->getValue());
        for (const auto& [id, shown] : c.lines)
        {
            auto* parameter = fresh.apvts.getParameter (id);
            const auto held = parameter->convertFrom0to1 (parameter->convertTo0to1 (shown));
            EXPECT_EQ (fresh.apvts.getRawParameterValue (id)->load(), held) << c.description << " " << id;
            changed.erase (id);
        }
        for (const auto& [id, value] : changed)
            ADD_FAILURE() << c.description << " also changed " << id << " to " << value;
    }
}

TEST_F (DescriptionGeneratorTest, ARuleTakesPartWhenItsDrawIsAtMostItsProbability)
{
    // "binary": the two syncs and 1/4 (10) at probability 1.0, the divisions
    // 1, 4, 7 and 13 at 0.5. Every draw of a run gets the same engine output.
    struct Case
    {
        std::uint32_t engineOutput;
        const char* settings;
    };
    const Case cases[] = {
        { 0xFFFFFFFFu, "refreshSync=1.00\nstutterSync=1.00\nstutterTimeBpm=10.00\n" },  // a draw of exactly 1: only the certain rules
        { 0xFFFFFF7Fu, "refreshSync=1.00\nstutterSync=1.00\nstutterTimeBpm=10.00\n" },  // just below 1
        { 0x80000000u, "refreshSync=1.00\nstutterSync=1.00\nstutterTimeBpm=7.00\n" },   // exactly 0.5: all five divisions pooled
        { 0x80000100u, "refreshSync=1.00\nstutterSync=1.00\nstutterTimeBpm=10.00\n" },  // the next float above 0.5: the halves drop out
        { 0x7FFFFF80u, "refreshSync=1.00\nstutterSync=1.00\nstutterTimeBpm=7.00\n" },   // the float below 0.5
    };
    ASSERT_EQ (uniformFromEngineOutput (0x80000100u), 0.5f + std::ldexp (1.0f, -24));
    ASSERT_EQ (uniformFromEngineOutput (0x7FFFFF80u), 0.5f - std::ldexp (1.0f, -25));
    for (const auto& c : cases)
    {
        DescriptionGenerator generator (processor.apvts, testSeed);
        generator.setEngineOutputs ([output = c.engineOutput] { return output; });
        EXPECT_EQ (generator.drawSettings ("binary"), juce::String (c.settings)) << std::hex << c.engineOutput;
    }
}

TEST_F (DescriptionGeneratorTest, PooledSingleDivisionsAverageAndTheParameterSnapsToItsStep)
{
    // With this seed only the 1/16 T (9) and 1/8 T (12) options of "triplet" take part.
    DescriptionGenerator generator (processor.apvts, 3);
    EXPECT_EQ (generator.runGeneration ("triplet"), "3 parameters applied:\nrefreshSync = 1.00\nstutterSync = 1.00\nstutterTimeBpm = 10.50\n");
    EXPECT_EQ (plainValue (stutterTimeBpmID), 11.0f);
    EXPECT_EQ (plainValue (stutterSyncID), 1.0f);
}

TEST_F (DescriptionGeneratorTest, OverlappingRangesOfTwoEntriesAverage)
{
    // "fast" proposes 31..62 ms and "brisk" 62..125 ms: both certain, so 46.5..93.5.
    for (std::uint32_t seed = 1; seed <= 50; ++seed)
    {
        DescriptionGenerator generator (processor.apvts, seed);
        const auto settings = generator.drawSettings ("fast brisk");
        const auto value = settings.fromFirstOccurrenceOf (stutterTimeFreeID + "=", false, false).upToFirstOccurrenceOf ("\n", false, false).getFloatValue();
        EXPECT_GE (value, 46.5f) << seed;
        EXPECT_LE (value, 93.5f) << seed;
    }
}

TEST_F (DescriptionGeneratorTest, ApplicationClampsAndSnapsButReportsTheValueAskedFor)
{
    struct Case
    {
        const char* settings;
        const char* result;
        const juce::String& id;
        float held;
    };
    const Case cases[] = {
        { "spreadWidth=160.00", "1 parameters applied:\nspreadWidth = 160.00\n", spreadWidthID, 100.0f },
        { "stutterTimeFree=1.00", "1 parameters applied:\nstutterTimeFree = 1.00\n", stutterTimeFreeID, 5.0f },
        { "reverbTail=25.00", "1 parameters applied:\nreverbTail = 25.00\n", reverbTailID, 20.0f },
        { "reverbTail=nan", "No valid parameters found to apply", reverbTailID, 20.0f },
        { "reverbTail=-NaN\nspreadWidth=inf", "1 parameters applied:\nspreadWidth = inf\n", reverbTailID, 20.0f },
        { "stutterTimeBpm=10.50", "1 parameters applied:\nstutterTimeBpm = 10.50\n", stutterTimeBpmID, 11.0f },
        { "compressorThreshold=-12.34", "1 parameters applied:\ncompressorThreshold = -12.34\n", compressorThresholdID, -12.34f },
        { " refreshSync = 1.00 ", "1 parameters applied:\nrefreshSync = 1.00\n", refreshSyncID, 1.0f },
        { "noSuchParameter=3.00\nStutterSync=1.00", "No valid parameters found to apply", stutterSyncID, 1.0f },
    };
    for (const auto& c : cases)
    {
        DescriptionGenerator generator (processor.apvts, testSeed);
        EXPECT_EQ (generator.applySettings (c.settings), juce::String (c.result)) << c.settings;
        EXPECT_NEAR (plainValue (c.id), c.held, 1.0e-4f) << c.settings;
    }
}

TEST_F (DescriptionGeneratorTest, OutOfRangeProposalIsShownUnclampedAndHeldAtTheEnd)
{
    DescriptionGenerator generator (processor.apvts, testSeed);
    const auto result = generator.runGeneration ("wide");
    const auto shown = result.fromFirstOccurrenceOf ("spreadWidth = ", false, false).upToFirstOccurrenceOf ("\n", false, false).getFloatValue();
    EXPECT_GE (shown, 120.0f) << result;
    EXPECT_LE (shown, 200.0f) << result;
    EXPECT_EQ (plainValue (spreadWidthID), 100.0f);
}

TEST_F (DescriptionGeneratorTest, ParametersAreSetInIdOrderWithHostNotificationAndNoGesture)
{
    HostRecorder host;
    processor.addListener (&host);
    DescriptionGenerator generator (processor.apvts, testSeed);
    const auto result = generator.runGeneration ("Dark lo-fi, half-time tape wobble!");
    processor.removeListener (&host);

    juce::StringArray reportedIDs;
    for (const auto& line : juce::StringArray::fromLines (result.fromFirstOccurrenceOf ("\n", false, false).trim()))
        reportedIDs.add (line.upToFirstOccurrenceOf (" = ", false, false));
    ASSERT_GT (reportedIDs.size(), 10);
    EXPECT_TRUE (result.startsWith (juce::String (reportedIDs.size()) + " parameters applied:\n"));

    juce::StringArray notifiedIDs;
    for (auto index : host.changedIndices)
        notifiedIDs.add (dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index])->getParameterID());
    EXPECT_EQ (notifiedIDs, reportedIDs) << "one notification per parameter, in the order of the result";

    auto sorted = reportedIDs;
    std::sort (sorted.begin(), sorted.end(), [] (const juce::String& a, const juce::String& b) { return a.toStdString() < b.toStdString(); });
    EXPECT_EQ (reportedIDs, sorted) << "ascending by character code";
    EXPECT_EQ (host.gestures.load(), 0);
}

TEST_F (DescriptionGeneratorTest, NothingRecognisedChangesNothing)
{
    for (const auto* description : { "", "   ,.!?;:  ", "zzz qqq" })
    {
        DescriptionGenerator generator (processor.apvts, testSeed);
        EXPECT_EQ (generator.runGeneration (description), DescriptionGenerator::noKeywordsText) << description;
        EXPECT_TRUE (changedParameters().empty()) << description;
    }
}

TEST_F (DescriptionGeneratorTest, SettingsTextIsCleanedLineByLine)
{
    struct Case
    {
        const char* raw;
        const char* cleaned;
    };
    const Case cases[] = {
        { "a=1\nb=2\n", "a=1\nb=2" },
        { "  a=1 \r\n\r\n junk \r b=2", "a=1\nb=2" },
        { "\n\n", "" },
        { "no equals here", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (DescriptionGenerator::cleanSettingsText (c.raw), juce::String (c.cleaned)) << c.raw;
}

TEST_F (DescriptionGeneratorTest, ASecondGenerationDrawsOnFromTheFirst)
{
    DescriptionGenerator continuing (processor.apvts, testSeed);
    const auto first = continuing.drawSettings ("filter");
    const auto second = continuing.drawSettings ("filter");

    DescriptionGenerator fresh (processor.apvts, testSeed);
    EXPECT_EQ (fresh.drawSettings ("filter"), first);
    EXPECT_NE (second, first);
}

// ---------------------------------------------------------------------------
// The worker thread.
// ---------------------------------------------------------------------------
namespace
{
/** Runs processBlock on its own thread until stopped, as a host's audio thread does. */
class AudioThread
{
public:
    explicit AudioThread (TamborelAudioProcessor& p) : processor (p)
    {
        processor.setPlayConfigDetails (2, 2, 48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (c, i, 0.25f * std::sin (0.05f * (float) i));
                processor.processBlock (buffer, midi);
                ++blocks;
            }
        });
    }

    ~AudioThread()
    {
        stop.store (true);
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    TamborelAudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::thread thread;
};

/** Generations run on a worker that ThreadSanitizer slows many times over:
    they get longer than the harness's usual wait. */
bool waitForGeneration (const std::function<bool()>& done)
{
    return tamborel::test::pumpMessagesUntil (done, 20000);
}
} // namespace

TEST_F (DescriptionGeneratorTest, WorkerAppliesWhileTheAudioThreadRunsAndTheMessageThreadReads)
{
    HostRecorder host;
    processor.addListener (&host);
    AudioThread audio (processor);
    DescriptionGenerator generator (processor.apvts, testSeed);
    Release release;
    host.holdFirstChange = &release.event;

    ASSERT_TRUE (generator.startGeneration ("  dark lo-fi half-time tape wobble  "));
    EXPECT_FALSE (generator.startGeneration ("glitch")) << "one generation at a time";
    release.event.signal();

    float readBack = 0.0f;
    ASSERT_TRUE (waitForGeneration ([&] {
        readBack += plainValue (lopassFreqID) + plainValue (stutterTimeBpmID); // the message thread reads the tree meanwhile
        return generator.generationComplete();
    }));
    generator.waitForWorker();
    processor.removeListener (&host);
    EXPECT_TRUE (std::isfinite (readBack));

    // The same draws as on this thread.
    TamborelAudioProcessor reference;
    DescriptionGenerator direct (reference.apvts, testSeed);
    EXPECT_EQ (generator.getAppliedSettingsText(), direct.runGeneration ("dark lo-fi half-time tape wobble"));
    EXPECT_EQ (plainValue (lopassFreqID), reference.apvts.getRawParameterValue (lopassFreqID)->load());
    EXPECT_EQ (host.gestures.load(), 0);
    EXPECT_GE ((int) host.changedIndices.size(), 10);
}

TEST_F (DescriptionGeneratorTest, DestroyingTheGeneratorWaitsForItsWorkerAndDropsTheLateCompletion)
{
    for (int round = 0; round < 5; ++round)
    {
        {
            DescriptionGenerator generator (processor.apvts, testSeed + (std::uint32_t) round);
            ASSERT_TRUE (generator.startGeneration ("vintage warm tape hall reverb underwater"));
        } // waits here; its completion call is still queued
        tamborel::test::pumpPostedMessages();
    }
    EXPECT_NE (plainValue (vinylMixID), 0.0f);
}

TEST_F (DescriptionGeneratorTest, NewGenerationStartsOnceTheLastHasFinished)
{
    DescriptionGenerator generator (processor.apvts, testSeed);
    ASSERT_TRUE (generator.startGeneration ("filter"));
    ASSERT_TRUE (waitForGeneration ([&] { return generator.generationComplete() && ! generator.isBusy(); }));
    const auto first = generator.getAppliedSettingsText();

    ASSERT_TRUE (generator.startGeneration ("filter"));
    EXPECT_FALSE (generator.generationComplete()) << "a new generation clears the flag";
    ASSERT_TRUE (waitForGeneration ([&] { return generator.generationComplete(); }));
    EXPECT_TRUE (first.startsWith ("2 parameters applied:\nlopassFreq = "));
    EXPECT_TRUE (generator.getAppliedSettingsText().startsWith ("2 parameters applied:\nlopassFreq = "));
}

TEST_F (DescriptionGeneratorTest, ALateCompletionOfTheLastGenerationDoesNotCompleteTheNext)
{
    DescriptionGenerator generator (processor.apvts, testSeed);
    ASSERT_TRUE (generator.startGeneration ("filter"));
    while (generator.isBusy())
        std::this_thread::yield(); // finished, its completion call still queued

    ASSERT_TRUE (generator.startGeneration ("plate"));
    ASSERT_TRUE (waitForGeneration ([&] { return generator.generationComplete(); }));
    EXPECT_TRUE (generator.getAppliedSettingsText().contains ("reverbTail = ")) << generator.getAppliedSettingsText();
}


// ---------------------------------------------------------------------------
// The worker against the popup and the window that own it.

namespace
{
/** The window's services, counting the popup's calls; never on screen. */
struct CountingServices : EditorServices
{
    using EditorServices::EditorServices;
    void showLabel (juce::Label*) override {}
    void hideMainInterfaceElements() override { ++hides; }
    void showMainInterfaceElements() override { ++shows; }
    int hides = 0, shows = 0;
};

} // namespace

TEST_F (DescriptionGeneratorTest, WindowClosedMidGenerationWaitsForEveryDrawnSettingToBeWritten)
{
    // The window is never put on screen, but its widgets reach the display
    // once one is named: it must be one the framework can use.
    tamborel::test::ensureDisplay();
    auto editor = std::unique_ptr<TamborelAudioProcessorEditor> (dynamic_cast<TamborelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    auto& popup = editor->getAiGenPopup();
    auto& generator = popup.getGenerator();

    tamborel::test::ParameterWriteLatch latch (processor);
    popup.showPopupWindow();
    // Two entries whose every parameter has a rule that always takes part,
    // so what is drawn is known. The writes go in ID order; refreshSync, which
    // the window itself listens to, comes after the held first one: a window
    // that unhooked its listeners before waiting would change the listener
    // list the worker is walking.
    popup.descriptionEditor.setText ("triplet ping pong");
    popup.onAiGenSubmitClicked();
    ASSERT_TRUE (latch.waitUntilHolding());

    // Released only once the closing window waits for the worker.
    std::atomic<bool> releasedWhileAwaited { false };
    std::thread releaser ([&] {
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! generator.isAwaitingWorker() && juce::Time::getMillisecondCounter() < end)
            std::this_thread::yield();
        releasedWhileAwaited.store (generator.isAwaitingWorker());
        latch.release();
    });

    // The host closes the window.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
    releaser.join();
    EXPECT_TRUE (releasedWhileAwaited.load());

    const std::set<juce::String> drawn { "delayFeedback", "delayMix", "delayPingPong", "delayTime", "refreshSync", "stutterSync", "stutterTimeBpm" };
    const auto heard = latch.valuesHeard();
    std::set<juce::String> written;
    for (const auto& [id, value] : heard)
    {
        written.insert (id);
        EXPECT_EQ (processor.apvts.getRawParameterValue (id)->load(), value) << id;
    }
    EXPECT_EQ (written, drawn) << "the closing window left part of the result unwritten";

    // The completion call the worker posted and any close finds nothing to touch
    // (the sanitizers watch this stretch).
    tamborel::test::pumpPostedMessages();
}

TEST_F (DescriptionGeneratorTest, APopupGoneBeforeItsCompletionOrCloseCallRunsIsNotTouched)
{
    enum class Moment
    {
        completionQueued,
        resultShownCloseQueued,
    };
    for (const auto moment : { Moment::completionQueued, Moment::resultShownCloseQueued })
    {
        SCOPED_TRACE ((int) moment);
        CountingServices services (processor.apvts);
        auto popup = std::make_unique<AiGenPopup> (&services);
        popup->showPopupWindow();
        popup->descriptionEditor.setText ("filter");
        popup->onAiGenSubmitClicked();
        popup->stopTimer(); // the completion is stepped by hand below
        popup->getGenerator().waitForWorker();

        if (moment == Moment::resultShownCloseQueued)
        {
            ASSERT_TRUE (waitForGeneration ([&] { return popup->getGenerator().generationComplete(); }));
            popup->timerCallback();
            EXPECT_TRUE (popup->resultLabel.isVisible());
            EXPECT_TRUE (popup->isVisible()) << "the close is only queued";
        }

        const auto showsBefore = services.shows;
        popup.reset();
        tamborel::test::pumpPostedMessages();
        EXPECT_EQ (services.shows, showsBefore) << "a call reached the destroyed popup";
    }
}

TEST_F (DescriptionGeneratorTest, ARefusedWorkerThreadLeavesThePopupUsable)
{
    CountingServices services (processor.apvts);
    AiGenPopup popup (&services);
    int refusals = 1;
    popup.getGenerator().setThreadStarter ([&refusals] (std::function<void()> body) {
        if (refusals-- > 0)
            throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
        return std::thread (std::move (body));
    });
    popup.showPopupWindow();
    popup.descriptionEditor.setText ("ping pong"); // every rule of its entry always takes part

    popup.onAiGenSubmitClicked();
    EXPECT_FALSE (popup.generating());
    EXPECT_FALSE (popup.getGenerator().isBusy());
    EXPECT_FALSE (popup.isTimerRunning());
    EXPECT_TRUE (popup.generateButton.isEnabled());
    EXPECT_EQ (popup.generateButton.getButtonText(), "Generate");
    EXPECT_TRUE (popup.statusLabel.isVisible());
    EXPECT_EQ (popup.statusLabel.getText(), AiGenPopup::startFailedText);
    EXPECT_EQ (plainValue (delayMixID), 0.0f);

    // The next click starts a generation that runs to its end.
    popup.onAiGenSubmitClicked();
    EXPECT_TRUE (popup.generating());
    ASSERT_TRUE (waitForGeneration ([&] { return ! popup.isVisible(); }));
    EXPECT_TRUE (popup.resultLabel.getText().startsWith ("Applied Settings:\n4 parameters applied:\ndelayFeedback = ")) << popup.resultLabel.getText();
    EXPECT_NE (plainValue (delayMixID), 0.0f);
}

TEST_F (DescriptionGeneratorTest, APopupClosedDuringAGenerationRunsItsClosingStepsAgainAtCompletion)
{
    CountingServices services (processor.apvts);
    AiGenPopup popup (&services);
    popup.showPopupWindow();
    popup.descriptionEditor.setText ("filter");
    popup.onAiGenSubmitClicked();
    popup.hidePopupWindow();
    ASSERT_EQ (services.shows, 1);

    // The window's controls are shown again when the closed popup completes,
    // and the texts wait on the hidden labels.
    ASSERT_TRUE (waitForGeneration ([&] { return ! popup.generating() && services.shows == 2; }));
    EXPECT_FALSE (popup.isVisible());
    EXPECT_TRUE (popup.resultLabel.getText().startsWith ("Applied Settings:\n2 parameters applied:\nlopassFreq = "));
    EXPECT_TRUE (popup.generateButton.isEnabled());
    EXPECT_EQ (services.hides, 1);
}
