// The main window in a real window on the display: layout at the worked
// sizes, page binding, the parameter listener, popups, the refresh tick, and
// opening and closing while audio and automation run.

#include "support/AllocationGuard.h"
#include "support/ControlsHarness.h"
#include "support/EditorHarness.h"
#include "support/RefreshPeriods.h"
#include "support/StepsOnRequest.h"
#include "support/WindowPixelProbes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace tamborel::test;

namespace
{
// Google Test builds a new fixture for each test, so parameter changes made in one test don't
// reach the next. The aliases below are this same type under other names, which gives each group
// its own suite name without a second fixture.
struct EditorFixture : testing::Test
{
    // Runs once for each suite name, so once for every alias that has tests in the run, and comes
    // before the first window of that suite.
    static void SetUpTestSuite() { ensureDisplay(); }

    // The processor is prepared before a test can open a window on it. The lifecycle test later
    // sends blocks of 512 samples, which is the block size given here.
    EditorFixture() { processor.prepareToPlay (48000.0, 512); }

    // Reads a value in the parameter's own units, such as 12.5 for a mix in percent, not the 0 to
    // 1 form the host uses. The result of the lookup is dereferenced at once, so the ID must
    // exist.
    float plain (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }

    // A member of the fixture, so it outlives any OpenEditor that a test body makes as a local
    // variable.
    TamborelAudioProcessor processor;
};

using EditorGeometry = EditorFixture;
using EditorPages = EditorFixture;
using EditorListener = EditorFixture;
using EditorPopups = EditorFixture;
using EditorLifecycle = EditorFixture;
using EditorLabels = EditorFixture;
using EditorRefresh = EditorFixture;

// Main and mix IDs that each page's three slots must control, written out
// here independently of the window's own table.
const char* const expectedMainIDs[8][3] {
    { "gateThreshold", "sidechainVol", "fadeVol" },
    { "lopassFreq", "hipassFreq", "telephonePeak" },
    { "saturationDrive", "distortionDrive", "exciterFreq" },
    { "bitcrusherBit", "lofiDegrade", "vinylAge" },
    { "vibratoRate", "tremoloSpeed", "tapesimWow" },
    { "chorusDepth", "flangerDepth", "phaserDepth" },
    { "deesserFreq", "delayTime", "reverbTail" },
    { "spreadWidth", "compressorThreshold", "limiterThreshold" },
};
// Indexed like the table above, by page minus one and then by slot, so the same pair of indices
// gives a module's main and mix IDs.
const char* const expectedMixIDs[8][3] {
    { "gateMix", "sidechainMix", "fadeMix" },
    { "lopassMix", "hipassMix", "telephoneMix" },
    { "saturationMix", "distortionMix", "exciterMix" },
    { "bitcrusherMix", "lofiMix", "vinylMix" },
    { "vibratoMix", "tremoloMix", "tapesimMix" },
    { "chorusMix", "flangerMix", "phaserMix" },
    { "deesserMix", "delayMix", "reverbMix" },
    { "spreadMix", "compressorMix", "limiterMix" },
};

// Checks the IDs the knob carries, then its range and value against the parameter itself. A failed
// ASSERT_NE leaves this helper alone: the caller goes on to its next knob.
void expectKnobBoundTo (TamborelAudioProcessor& processor, RangeKnobSlider& knob, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    EXPECT_EQ (knob.parameterID, id);
    // Each knob also carries the ID of a second parameter, named by adding a suffix:
    // "gateThreshold" goes with "gateThresholdRange".
    EXPECT_EQ (knob.rangeParameterID, id + "Range");
    const auto range = parameter->getNormalisableRange();
    EXPECT_FLOAT_EQ ((float) knob.getMinimum(), range.start) << id;
    EXPECT_FLOAT_EQ ((float) knob.getMaximum(), range.end) << id;
    // The knob holds a double that may have been snapped or converted on the way from the
    // parameter's float, hence a small tolerance in place of equality.
    EXPECT_NEAR (knob.getValue(), processor.apvts.getRawParameterValue (id)->load(), 1.0e-4) << id;
}

// Pages are numbered from 1, as in pageNum, while the tables start at 0: page 3 reads row 2, which
// is saturation, distortion and exciter.
void expectPageBound (TamborelAudioProcessor& processor, TamborelAudioProcessorEditor& editor, int page)
{
    for (size_t slot = 0; slot < 3; ++slot)
    {
        expectKnobBoundTo (processor, editor.getModuleRow().getMainKnob (slot), expectedMainIDs[page - 1][slot]);
        expectKnobBoundTo (processor, editor.getModuleRow().getMixKnob (slot), expectedMixIDs[page - 1][slot]);
    }
}

// The controls that must be invisible while the module popup is open and visible again after it
// closes. The time knobs are left out because one of each pair is hidden anyway, depending on its
// sync parameter. The pointers belong to the window and are good for as long as it is open.
std::vector<juce::Component*> hiddenByPopups (TamborelAudioProcessorEditor& e)
{
    auto& levels = e.getSlidersAndMeters();
    auto& modules = e.getModuleRow();
    auto& presets = e.getPresetBar();
    std::vector<juce::Component*> controls { &levels.getInputSlider(), &levels.getMixSlider(), &levels.getOutputSlider(),
                                             &e.getTimePanel().getStutterSyncButton(), &e.getTimePanel().getRefreshSyncButton(),
                                             &modules.getPrevPageButton(), &modules.getNextPageButton(), &e.getAiGenButton(), &e.getFreezeButton(),
                                             &presets.getBurgerMenuButton(), &presets.getPresetSaveButton(), &presets.getPresetComboBox(),
                                             &presets.getPrevPresetButton(), &presets.getNextPresetButton(),
                                             &levels.getInputMeters()[0], &levels.getInputMeters()[1],
                                             &levels.getOutputMeters()[0], &levels.getOutputMeters()[1] };
    for (size_t slot = 0; slot < 3; ++slot)
        for (juce::Component* c : { (juce::Component*) &modules.getMainKnob (slot), (juce::Component*) &modules.getMixKnob (slot),
                                    (juce::Component*) &modules.getGearButton (slot), (juce::Component*) &modules.getMainLabelHoverArea (slot),
                                    (juce::Component*) &modules.getMixLabelHoverArea (slot) })
            controls.push_back (c);
    // The hover areas are listed here, but the value labels are not: those stay hidden after a
    // popup closes, until the pointer calls for them.
    for (auto& area : levels.getLabelHoverAreas())
        controls.push_back (&area);
    return controls;
}
} // namespace

// ---------------------------------------------------------------------------

TEST_F (EditorGeometry, WorkedSizesPlaceControlsMetersAndPopups)
{
    // One window size with the bounds expected there, all in window pixels. The design field is
    // the part of the window that the scaled 800 by 600 design fills.
    struct Case
    {
        int width, height;
        juce::Rectangle<int> design, burger, stutterKnob, status, inputMeterLeft;
        // The distance in pixels from the left meter of a pair to the right one: 12 at full size,
        // 6 at half size and 24 at double size.
        int meterStep;
    };
    // The scale is the smaller of width / 800 and height / 600, and rounding comes after scaling.
    // At 1600 by 1200 the stutter knob is therefore expected at x 295, not at twice the rounded
    // 147. At 1000 by 600 the scale stays 1 and x moves by (1000 - 800) / 2, so the burger button
    // goes from 250 to 350.
    const Case cases[] {
        { 800, 600, { 0, 0, 800, 600 }, { 250, 7, 25, 25 }, { 147, 129, 148, 148 }, { 300, 250, 200, 30 }, { 43, 117, 10, 210 }, 12 },
        // 12.5 and 3.5 round to the even neighbour.
        { 400, 300, { 0, 0, 400, 300 }, { 125, 4, 12, 12 }, { 74, 65, 74, 74 }, { 150, 125, 100, 15 }, { 22, 59, 5, 105 }, 6 },
        // Wider than the design: centred, 100-pixel strips at the sides.
        { 1000, 600, { 100, 0, 800, 600 }, { 350, 7, 25, 25 }, { 247, 129, 148, 148 }, { 400, 250, 200, 30 }, { 143, 117, 10, 210 }, 12 },
        { 1600, 1200, { 0, 0, 1600, 1200 }, { 500, 14, 50, 50 }, { 295, 259, 296, 296 }, { 600, 500, 400, 60 }, { 86, 235, 20, 420 }, 24 },
    };

    // One window goes through all the sizes in turn, so a layout that kept anything from the size
    // before would fail here too.
    OpenEditor editor (processor);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor->setSize (c.width, c.height);

        EXPECT_EQ (DesignSpace::forWindow (c.width, c.height).bounds(), c.design);
        EXPECT_EQ (editor->getProgressIndicator().getBounds(), c.design);
        EXPECT_EQ (editor->getPresetBar().getBurgerMenuButton().getBounds(), c.burger);
        EXPECT_EQ (editor->getTimePanel().getStutterTimeFreeKnob().getBounds(), c.stutterKnob);
        // The free and BPM knobs share one place, since the sync parameter shows one and hides the
        // other.
        EXPECT_EQ (editor->getTimePanel().getStutterTimeBpmKnob().getBounds(), c.stutterKnob);
        EXPECT_EQ (editor->getStatusLabel().getBounds(), c.status);
        EXPECT_EQ (editor->getSlidersAndMeters().getInputMeters()[0].getBounds(), c.inputMeterLeft);
        // The right meter must be the left one moved sideways with the same size: at 400 by 300, x
        // goes from 22 to 28.
        EXPECT_EQ (editor->getSlidersAndMeters().getInputMeters()[1].getBounds(), c.inputMeterLeft.translated (c.meterStep, 0));
        EXPECT_EQ (editor->getSlidersAndMeters().getOutputMeters()[1].getX() - editor->getSlidersAndMeters().getOutputMeters()[0].getX(), c.meterStep);
        EXPECT_FLOAT_EQ (editor->getSlidersAndMeters().getInputMeters()[0].scale, DesignSpace::forWindow (c.width, c.height).scale);
        // The popups cover the side strips as well as the design, so at 1000 by 600 they are 1000
        // wide while the design is 800.
        EXPECT_EQ (editor->getFxModulePopup().getBounds(), juce::Rectangle<int> (c.width, c.height));
        EXPECT_EQ (editor->getAiGenPopup().getBounds(), juce::Rectangle<int> (c.width, c.height));
        // Each part covers the window, so its controls' bounds are the window's.
        for (juce::Component* part : { (juce::Component*) &editor->getTimePanel(), (juce::Component*) &editor->getSlidersAndMeters(),
                                       (juce::Component*) &editor->getModuleRow(), (juce::Component*) &editor->getPresetBar() })
            EXPECT_EQ (part->getBounds(), juce::Rectangle<int> (c.width, c.height));

        // Each knob's value labels hang just below it, the main one reaching left.
        const auto knob = editor->getModuleRow().getMainKnob (1).getBounds();
        EXPECT_EQ (editor->getModuleRow().getMainLabel (1).getRight(), knob.getRight());
        // getBottom() is one past the knob's last row, so this asks for a label that starts at
        // that row or lower. With a knob bottom of 300, a label at 300 passes and one at 299
        // fails.
        EXPECT_GT (editor->getModuleRow().getMainLabel (1).getY(), knob.getBottom() - 1);
        EXPECT_EQ (editor->getModuleRow().getMainLabelHoverArea (1).getBounds(), editor->getModuleRow().getMainLabel (1).getBounds());
    }

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits match the smallest and largest rows of the table, scales 0.5 and 2. Using a
    // rectangle for each pair compares width and height together.
    EXPECT_EQ (juce::Rectangle<int> (constrainer->getMinimumWidth(), constrainer->getMinimumHeight()), juce::Rectangle<int> (400, 300));
    EXPECT_EQ (juce::Rectangle<int> (constrainer->getMaximumWidth(), constrainer->getMaximumHeight()), juce::Rectangle<int> (1600, 1200));
}

// ---------------------------------------------------------------------------

TEST_F (EditorPages, PageButtonsBindEveryPageAndChangeNoOtherValue)
{
    // Move every parameter off its default first, so a page switch that wrote
    // a knob's stale value into a parameter would show.
    juce::Random random (7);
    // The page number is left alone so that the window opens on page 1. The values are normalised,
    // from 0 up to 1, and the fixed seed makes a failure repeat.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->paramID != "pageNum")
            ranged->setValueNotifyingHost (random.nextFloat());

    OpenEditor editor (processor);
    expectPageBound (processor, *editor, 1);

    // Finds the page number's place in the snapshots taken below, which works as long as
    // allParameterValues lists values in the processor's own parameter order.
    const auto pageIndex = (size_t) processor.getParameters().indexOf (processor.apvts.getParameter ("pageNum"));
    const auto before = allParameterValues (processor);
    // Pins the size of the snapshot, so that an empty or short one can't make the comparisons
    // below pass for nothing. Adding or removing a parameter means changing this number.
    ASSERT_EQ (before.size(), 278u);

    // Starts from page 1, so eight clicks visit every page and the last one wraps from 8 back to
    // 1.
    for (int page : { 2, 3, 4, 5, 6, 7, 8, 1 })
    {
        clickOn (editor->getModuleRow().getNextPageButton());
        SCOPED_TRACE (page);
        EXPECT_EQ ((int) plain ("pageNum"), page);
        // Nothing waits between the click and this check: the knobs must be bound by the time
        // clickOn returns, unlike after a change from the host.
        expectPageBound (processor, *editor, page);

        // The page's own entry is put back to its old value, so the comparison covers the 277
        // others. It is exact: even a rounding difference from a knob writing back its value would
        // show.
        auto after = allParameterValues (processor);
        after[pageIndex] = before[pageIndex];
        EXPECT_EQ (after, before);
    }

    clickOn (editor->getModuleRow().getPrevPageButton());
    // The previous button wraps the other way, from page 1 to page 8.
    EXPECT_EQ ((int) plain ("pageNum"), 8);
    expectPageBound (processor, *editor, 8);

    // Page 3's right-hand module is the exciter, shown in hertz.
    for (int i = 0; i < 3; ++i)
        clickOn (editor->getModuleRow().getNextPageButton());
    // The three clicks go from page 8 through 1 and 2 to 3, where slot 2 holds exciterFreq.
    EXPECT_EQ (editor->getModuleRow().getMainKnob (2).getTextValueSuffix(), " Hz");

    // The knob really drives the parameter it shows.
    editor->getModuleRow().getMixKnob (0).setValue (12.5, juce::sendNotificationSync);
    // The notification is synchronous, so the parameter must have changed when setValue returns
    // and no messages need to run. Mix knob 0 stands for saturationMix because the window is still
    // on page 3.
    EXPECT_NEAR (plain ("saturationMix"), 12.5f, 0.01f);
}

TEST_F (EditorPages, PageChangedByHostOrStateRestoreRebindsTheKnobs)
{
    // Here the page changes from outside the window, so each step pumps messages until the window
    // reports the new page before it looks at the knobs.
    OpenEditor editor (processor);
    expectPageBound (processor, *editor, 1);

    // Host automation arrives on a thread of its own.
    std::thread automation ([this] { setPlainValue (processor, "pageNum", 6.0f); });
    // The message thread is blocked in join while the change is made. A parameter listener that
    // waited for the message thread would hang here, and the rebinding can happen only once
    // messages are pumped again.
    automation.join();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 6; }));
    expectPageBound (processor, *editor, 6);

    // A state restore from a session saved on page 4.
    setPlainValue (processor, "pageNum", 4.0f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Moving to page 2 and waiting for it makes the restore a real change. If the window were
    // still on page 4, the last wait would pass without any rebinding.
    setPlainValue (processor, "pageNum", 2.0f);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 2; }));
    expectPageBound (processor, *editor, 2);

    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 4; }));
    expectPageBound (processor, *editor, 4);
}

// ---------------------------------------------------------------------------

TEST_F (EditorListener, SyncAutomationSwapsTheTimeControls)
{
    // Sync starts switched on for both pairs, so the BPM controls are the ones showing at first.
    OpenEditor editor (processor);
    EXPECT_TRUE (editor->getTimePanel().getStutterTimeBpmKnob().isVisible());
    EXPECT_TRUE (editor->getTimePanel().getStutterTimeBpmLabel().isVisible());
    EXPECT_FALSE (editor->getTimePanel().getStutterTimeFreeKnob().isVisible());
    EXPECT_FALSE (editor->getTimePanel().getStutterTimeFreeLabel().isVisible());

    // Both changes come from one thread that isn't the message thread: the first swaps the
    // controls, the second gives the free label a new text.
    std::thread automation ([this] {
        setPlainValue (processor, "stutterSync", 0.0f);
        setPlainValue (processor, "stutterTimeFree", 1000.0f);
    });
    automation.join();
    // Waits for both effects, since seeing the knob doesn't prove that the label's text has
    // arrived. The separate checks below say which part is missing if the wait runs out.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getTimePanel().getStutterTimeFreeKnob().isVisible() && editor->getTimePanel().getStutterTimeFreeLabel().getText() == "1.00 s"; }));

    EXPECT_TRUE (editor->getTimePanel().getStutterTimeFreeKnob().isVisible());
    EXPECT_TRUE (editor->getTimePanel().getStutterTimeFreeLabel().isVisible());
    EXPECT_FALSE (editor->getTimePanel().getStutterTimeBpmKnob().isVisible());
    EXPECT_FALSE (editor->getTimePanel().getStutterTimeBpmLabel().isVisible());
    EXPECT_EQ (editor->getTimePanel().getStutterTimeFreeLabel().getText(), "1.00 s");
    // The refresh pair did not move.
    EXPECT_TRUE (editor->getTimePanel().getRefreshTimeBpmKnob().isVisible());
    EXPECT_FALSE (editor->getTimePanel().getRefreshTimeFreeKnob().isVisible());
}

TEST_F (EditorListener, ChangesOffTheMessageThreadAllocateNothingMore)
{
    // pageNum has no attachment, so the window's own listener is all that the
    // open window adds to a change of it.
    const auto allocationsForPageChanges = [this]
    {
        // The count is written by the other thread and read after join, so the two never touch it
        // at the same time.
        long count = -1;
        std::thread audioSide ([this, &count] {
            // Leaves the page at 2, so the first counted change, to page 1, is a real one. The
            // loop then runs through pages 1 to 8 over and over, and no two neighbouring steps set
            // the same page.
            setPlainValue (processor, "pageNum", 2.0f); // warm up
            AllocationGuard guard;
            for (int i = 0; i < 50; ++i)
                setPlainValue (processor, "pageNum", (float) (1 + i % 8));
            // Read while the guard is still in scope and on the thread that made the changes.
            count = guard.count();
        });
        audioSide.join();
        return count;
    };

    // The run without a window comes first and sets the baseline. The test compares the two counts
    // instead of asking for zero, because the parameter machinery may allocate on its own account.
    const auto withoutWindow = allocationsForPageChanges();
    OpenEditor editor (processor);
    const auto withWindow = allocationsForPageChanges();
    EXPECT_EQ (withWindow, withoutWindow);
}

// ---------------------------------------------------------------------------

TEST_F (EditorPopups, GearButtonsOpenTheModulePopupThatItsCloseMarkCloses)
{
    OpenEditor editor (processor);
    // Page 3 gives the gear buttons known modules: slot 0 is saturation and slot 2 is the exciter,
    // which are the titles expected below.
    setPlainValue (processor, "pageNum", 3.0f);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 3; }));

    struct Case
    {
        juce::Button* button;
        juce::String title;
    };
    const Case cases[] {
        { &editor->getModuleRow().getGearButton (0), "SATURATE" },
        { &editor->getModuleRow().getGearButton (2), "EXCITE" },
    };

    auto* popup = &editor->getFxModulePopup();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        // Taken before the popup opens and compared after it closes, so neither opening, the click
        // on the popup nor closing may change a parameter. A click that got through to the sync
        // button would show up as a changed stutterSync.
        const auto valuesBefore = allParameterValues (processor);
        clickOn (*c.button);

        EXPECT_TRUE (popup->isVisible());
        EXPECT_EQ (popup->getBounds(), editor->getLocalBounds());
        // JUCE draws children in index order, so the last child is the one in front.
        EXPECT_EQ (editor->getIndexOfChildComponent (popup), editor->getNumChildComponents() - 1);
        for (auto* control : hiddenByPopups (*editor))
            EXPECT_FALSE (control->isVisible());
        // The slot alone doesn't name a module. The popup turns its slot into a module index, and
        // slot 0 must come out as "SATURATE" while page 3 is bound.
        EXPECT_EQ (FxModulePopup::getModuleNameForIndex (popup->moduleIndexForSlot (popup->currentSlot)), c.title);

        // The overlay comes back at the next tick, behind the popup.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->getProgressIndicator().isVisible(); }));
        EXPECT_LT (editor->getIndexOfChildComponent (&editor->getProgressIndicator()), editor->getIndexOfChildComponent (popup));

        // A click on the popup reaches nothing under it; only its close mark closes it.
        clickAt (*editor, editor->getTimePanel().getStutterSyncButton().getBounds().getCentre());
        EXPECT_TRUE (popup->isVisible());
        clickOn (popup->closeButton);
        EXPECT_FALSE (popup->isVisible());
        for (auto* control : hiddenByPopups (*editor))
            EXPECT_TRUE (control->isVisible());
        // Closing must bring back the controls without the value labels, which belong to the
        // pointer. A plain "show everything" would fail here.
        EXPECT_FALSE (editor->getSlidersAndMeters().getInputValueLabel().isVisible());
        EXPECT_FALSE (editor->getModuleRow().getMainLabel (0).isVisible());
        EXPECT_EQ (allParameterValues (processor), valuesBefore);
    }
}

TEST_F (EditorPopups, SyncChangedWhileAPopupIsOpenShowsOnClosing)
{
    OpenEditor editor (processor);
    clickOn (editor->getModuleRow().getGearButton (1));
    setPlainValue (processor, "refreshSync", 0.0f);
    // Gives the window a tick to handle the change while the popup is open. Without the wait, the
    // checks below could pass before it had been seen at all.
    waitForTick (*editor);
    // Still hidden behind the popup.
    EXPECT_FALSE (editor->getTimePanel().getRefreshTimeFreeKnob().isVisible());
    EXPECT_FALSE (editor->getTimePanel().getRefreshTimeBpmKnob().isVisible());

    // Closes the popup directly and checks at once: the right knob of each pair must be showing
    // when the call returns, with no further tick.
    editor->getFxModulePopup().hidePopupWindow();
    EXPECT_TRUE (editor->getTimePanel().getRefreshTimeFreeKnob().isVisible());
    EXPECT_TRUE (editor->getTimePanel().getRefreshTimeFreeLabel().isVisible());
    EXPECT_FALSE (editor->getTimePanel().getRefreshTimeBpmKnob().isVisible());
    // The stutter pair had no change, so its BPM knob must come back as it was.
    EXPECT_TRUE (editor->getTimePanel().getStutterTimeBpmKnob().isVisible());
}

// ---------------------------------------------------------------------------

TEST_F (EditorLifecycle, OpensAndClosesAHundredTimesWhileAudioAndAutomationRun)
{
    // The block, the MIDI buffer and the generators are captured by reference, so they are
    // declared before the two steppers and destroyed after them. The two steps draw from separate
    // generators because juce::Random isn't made for use from several threads.
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    juce::Random audioRandom (3), automationRandom (5);
    StepsOnRequest audio ([&] {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                block.setSample (c, i, audioRandom.nextFloat() - 0.5f);
        // The processor works on the block in place, so the loop above fills it with fresh noise
        // between -0.5 and 0.5 before every call.
        processor.processBlock (block, midi);
    });

    // A mix of parameters that reach the window in different ways: the page number, the sync and
    // time parameters, and some that knobs and sliders show.
    const char* const ids[] { "pageNum", "stutterSync", "refreshSync", "stutterTimeFree", "stutterTimeBpm",
                              "refreshTimeFree", "refreshTimeBpm", "mix", "input", "gateThreshold", "gateMix" };
    StepsOnRequest automation ([&] {
        auto* parameter = processor.apvts.getParameter (ids[automationRandom.nextInt ((int) std::size (ids))]);
        // Takes a normalised value, so a random number from 0 up to 1 is in range for every
        // parameter in the list, whatever its units.
        parameter->setValueNotifyingHost (automationRandom.nextFloat());
    });

    // Queued as a window starts to open and as it starts to close, blocks
    // and changes land while it builds and while it goes, as a host's would;
    // each round waits for the last one's to land, so none pile up.
    const auto queueAudioAndAutomation = [&] {
        audio.request (4);
        automation.request (8);
    };

    const auto caughtUp = [&] { return audio.caughtUp() && automation.caughtUp(); };

    for (int round = 0; round < 100; ++round)
    {
        // Pumps messages instead of just blocking, so calls posted for the window that closed in
        // the last round are delivered here, after it has gone. Two batches are queued per round,
        // so at most 8 blocks and 16 changes are outstanding when the wait begins.
        ASSERT_TRUE (pumpMessagesUntil (caughtUp)) << round;
        queueAudioAndAutomation();
        // Most windows go at once, before their first tick; every tenth
        // stays until what was queued as it opened has landed.
        const auto staysAWhile = round % 10 == 0;
        // Even rounds open at the design's own shape, odd ones at 1000 wide with strips at the
        // sides. The window is local to the loop body, so it closes at the end of each round.
        OpenEditor editor (processor, round % 2 == 0 ? 800 : 1000, 600,
                           staysAWhile ? OpenEditor::FirstTick::awaited : OpenEditor::FirstTick::notAwaited);
        if (staysAWhile)
        {
            ASSERT_TRUE (pumpMessagesUntil (caughtUp)) << round;
        }
        // Rounds 0, 25, 50 and 75 close the window with a module popup still open, from slots 0,
        // 1, 2 and 0.
        if (round % 25 == 0)
            clickOn (editor->getModuleRow().getGearButton ((size_t) round % 3));
        // A preset list left open when the window closes.
        if (round % 25 == 12)
        {
            editor->getPresetBar().getPresetComboBox().showPopup();
            // showPopup may only post the opening of the list, so messages must run before the
            // list counts as open.
            pumpPostedMessages();
        }
        // Must stay the last statement of the round: the window is destroyed right after it, while
        // these blocks and changes are still landing.
        queueAudioAndAutomation();
    }

    ASSERT_TRUE (pumpMessagesUntil (caughtUp));
    // Calls posted for closed windows must find nothing to touch.
    pumpPostedMessages();
    // The processor must have let go of the last window too, so that a new one could be opened.
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

// ---------------------------------------------------------------------------

TEST_F (EditorLabels, ValueLabelTextsFollowTheUnitRules)
{
    OpenEditor editor (processor);

    // One value to set and the two texts it must give. The page says where the parameter's knob
    // can be found, and the function picks the label from the open window.
    struct Case
    {
        int page;
        const char* id;
        float value;
        std::function<juce::Label& (TamborelAudioProcessorEditor&)> label;
        const char* shown;   // by showLabel, as the pointer arrives
        const char* moving;  // rewritten while the control moves
    };
    // The two texts differ in one row: at exactly -60 dB showLabel writes "-inf dB", while the
    // moving text is still "-60.00 dB". At -60.1 both are "-inf dB". Larger units start at 1000,
    // so 8000 Hz reads "8.00 kHz" and 1000 ms reads "1.00 s", while 250 ms keeps its unit.
    const Case cases[] {
        { 1, "input", -24.0f, [] (auto& e) -> juce::Label& { return e.getSlidersAndMeters().getInputValueLabel(); }, "-24.00 dB", "-24.00 dB" },
        { 1, "input", 0.003f, [] (auto& e) -> juce::Label& { return e.getSlidersAndMeters().getInputValueLabel(); }, "0.00 dB", "0.00 dB" },
        { 1, "mix", 37.5f, [] (auto& e) -> juce::Label& { return e.getSlidersAndMeters().getMixValueLabel(); }, "37.50 %", "37.50 %" },
        { 1, "gateThreshold", -60.0f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMainLabel (0); }, "-inf dB", "-60.00 dB" },
        { 1, "sidechainVol", -60.1f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMainLabel (1); }, "-inf dB", "-inf dB" },
        { 1, "fadeMix", 37.5f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMixLabel (2); }, "37.50 %", "37.50 %" },
        { 2, "lopassFreq", 8000.0f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMainLabel (0); }, "8.00 kHz", "8.00 kHz" },
        { 4, "bitcrusherBit", 16.0f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMainLabel (0); }, "16.00", "16.00" },
        { 7, "delayTime", 1000.0f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMainLabel (1); }, "1.00 s", "1.00 s" },
        { 7, "delayTime", 250.0f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMainLabel (1); }, "250.00 ms", "250.00 ms" },
        { 7, "reverbTail", 2.0f, [] (auto& e) -> juce::Label& { return e.getModuleRow().getMainLabel (2); }, "2.00 s", "2.00 s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.value));
        setPlainValue (processor, "pageNum", (float) c.page);
        // The page must be bound before the label is read, since the same slot's label serves a
        // different parameter on each page.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == c.page; }));
        setPlainValue (processor, c.id, c.value);
        waitForTick (*editor);

        auto& label = c.label (*editor);
        // Hidden first because showLabel leaves a visible label alone, and the old text would then
        // be compared.
        label.setVisible (false);
        editor->showLabel (&label);
        EXPECT_TRUE (label.isVisible());
        EXPECT_EQ (label.getText(), c.shown);

        // Rewrites the text of the label that showLabel has just made visible, so this call has to
        // come second.
        editor->updateSliderLabelText();
        EXPECT_EQ (label.getText(), c.moving);
        label.setVisible (false);
    }

    // A label that is already showing is left alone by showLabel.
    editor->showLabel (&editor->getSlidersAndMeters().getInputValueLabel());
    // A text that no parameter would give, so any rewriting by the second showLabel would be seen.
    editor->getSlidersAndMeters().getInputValueLabel().setText ("kept", juce::dontSendNotification);
    editor->showLabel (&editor->getSlidersAndMeters().getInputValueLabel());
    EXPECT_EQ (editor->getSlidersAndMeters().getInputValueLabel().getText(), "kept");
    // A null label must be accepted without effect. There is nothing to compare, so getting past
    // the call is the test.
    editor->showLabel (nullptr);
}

TEST_F (EditorLabels, PointerOverASliderShowsItsLabel)
{
    OpenEditor editor (processor);
    setPlainValue (processor, "output", -6.0f);
    waitForTick (*editor);
    // Checked before the pointer moves, so that the label's appearance can be put down to the
    // pointer.
    EXPECT_FALSE (editor->getSlidersAndMeters().getOutputValueLabel().isVisible());
    moveMouseTo (editor->getSlidersAndMeters().getOutputSlider());
    EXPECT_TRUE (editor->getSlidersAndMeters().getOutputValueLabel().isVisible());
    EXPECT_EQ (editor->getSlidersAndMeters().getOutputValueLabel().getText(), "-6.00 dB");
}

TEST_F (EditorLabels, PointerArrivingWithAltOnAPageKnobShowsItsRange)
{
    // Set before the window opens, so the knob finds the value when it is bound and no wait is
    // needed.
    setPlainValue (processor, "gateThresholdRange", -30.0f);
    OpenEditor editor (processor);
    auto& knob = editor->getModuleRow().getMainKnob (0);
    auto& label = editor->getModuleRow().getMainLabel (0);

    // Alt is already held when the pointer arrives. The label then shows the value of
    // gateThresholdRange instead of that of gateThreshold, but in the same unit, dB.
    UserPointer (*editor).moveTo (knob, knob.getLocalBounds().getCentre().toFloat(), juce::ModifierKeys::altModifier);
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "-30.00 dB");
}

TEST_F (EditorLabels, TimeLabelsAndNoteDivisions)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // The value is an index into the list of note lengths, with 22, "2 BARS", as the last. Indices
    // past either end are clamped, so 24 reads as 22 and -1 as 0, and a value that isn't a number
    // falls back to the first entry.
    for (const auto& c : { Case { 14.0f, "1/8 D" }, Case { 16.0f, "1/4" }, Case { 21.0f, "1 BAR" }, Case { 22.0f, "2 BARS" },
                           Case { 24.0f, "2 BARS" }, Case { -1.0f, "1/128 T" }, Case { 0.0f, "1/128 T" },
                           Case { std::numeric_limits<float>::quiet_NaN(), "1/128 T" } })
        EXPECT_EQ (TamborelAudioProcessorEditor::formatBpmValue (c.value), c.text) << c.value;

    OpenEditor editor (processor);
    for (const auto& c : { Case { 375.0f, "375 ms" }, Case { 1000.0f, "1.00 s" }, Case { 10000.0f, "10.00 s" } })
    {
        setPlainValue (processor, "refreshTimeFree", c.value);
        // The result of the wait is ignored on purpose: if it runs out, the comparison below
        // prints the text that is really there. Times under a second have no decimals here, "375
        // ms", unlike the "250.00 ms" of a page knob.
        pumpMessagesUntil ([&] { return editor->getTimePanel().getRefreshTimeFreeLabel().getText() == c.text; });
        EXPECT_EQ (editor->getTimePanel().getRefreshTimeFreeLabel().getText(), c.text);
    }
    setPlainValue (processor, "refreshTimeBpm", 21.0f);
    pumpMessagesUntil ([&] { return editor->getTimePanel().getRefreshTimeBpmLabel().getText() == "1 BAR"; });
    EXPECT_EQ (editor->getTimePanel().getRefreshTimeBpmLabel().getText(), "1 BAR");
}

// ---------------------------------------------------------------------------

TEST_F (EditorRefresh, TickFeedsMetersAndClampedProgress)
{
    OpenEditor editor (processor);

    processor.inputLevelLeft.store (0.4f);
    // Waiting for a first level shows that the ticks are running, and the move to 0.5 then needs a
    // later tick to carry it.
    pumpMessagesUntil ([&] { return editor->getSlidersAndMeters().getInputMeters()[0].level.load() == 0.4f; });
    processor.inputLevelLeft.store (0.5f);
    // Both progress values lie outside 0 to 1, and the tick must clamp them on the way to the
    // overlay: 1.3 becomes 1.0 and -0.2 becomes 0.0.
    processor.stutterModule.stutterProgress.store (1.3f);
    processor.stutterModule.refreshProgress.store (-0.2f);
    pumpMessagesUntil ([&] {
        return editor->getSlidersAndMeters().getInputMeters()[0].level.load() == 0.5f && editor->getProgressIndicator().stutterProgress.load() == 1.0f
               && editor->getProgressIndicator().refreshProgress.load() == 0.0f;
    });

    EXPECT_FLOAT_EQ (editor->getSlidersAndMeters().getInputMeters()[0].level.load(), 0.5f);
    // The held peak may lie above the current level but not below it, so only a lower bound is
    // checked.
    EXPECT_GE (editor->getSlidersAndMeters().getInputMeters()[0].peakLevel.load(), 0.5f);
    EXPECT_FLOAT_EQ (editor->getProgressIndicator().stutterProgress.load(), 1.0f);
    EXPECT_FLOAT_EQ (editor->getProgressIndicator().refreshProgress.load(), 0.0f);

    // The status message goes at the tick that counts it down to zero.
    editor->getStatusLabel().show ("Frozen at 0:01.000", 2);
    pumpMessagesUntil ([&] { return editor->getStatusLabel().ticksLeft() == 0; });
    EXPECT_EQ (editor->getStatusLabel().ticksLeft(), 0);
    // Checked without another pump, so hiding has to happen in the same tick that brings the count
    // to zero.
    EXPECT_FALSE (editor->getStatusLabel().isVisible());
}

namespace
{
/** The timer a component keeps as a private base. (Only a C-style cast
    reaches a private base; it is the same object the framework ticks.) */
template <typename Owner>
const juce::Timer& timerOf (const Owner& owner)
{
    // Owner must derive from juce::Timer. For an unrelated type this cast would still compile, as
    // a reinterpretation of its memory, and give a meaningless timer.
    return (const juce::Timer&) owner;
}
} // namespace

TEST_F (EditorRefresh, EditorMetersAndOverlayTickEvery16Ms)
{
    OpenEditor editor (processor);
    // The timer is held by reference, so the cases are valid only while the window that owns these
    // components is open.
    struct Case
    {
        const char* owner;
        const juce::Timer& timer;
    };
    const Case cases[] = {
        { "editor", timerOf (*editor) },
        { "input meter left", timerOf (editor->getSlidersAndMeters().getInputMeters()[0]) },
        { "input meter right", timerOf (editor->getSlidersAndMeters().getInputMeters()[1]) },
        { "output meter left", timerOf (editor->getSlidersAndMeters().getOutputMeters()[0]) },
        { "output meter right", timerOf (editor->getSlidersAndMeters().getOutputMeters()[1]) },
        { "progress overlay", timerOf (editor->getProgressIndicator()) },
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.timer.isTimerRunning()) << c.owner;
        EXPECT_EQ (c.timer.getTimerInterval(), 16) << c.owner;
    }

    // Hidden, they stop; shown again, they tick at the same period.
    const auto hideAndShow = [] (const char* owner, juce::Component& component, const juce::Timer& timer) {
        component.setVisible (false);
        // Checked straight after the call, so the timer must stop as part of being hidden. The
        // meters are among the controls a popup hides, so they don't tick behind one.
        EXPECT_FALSE (timer.isTimerRunning()) << owner;
        component.setVisible (true);
        EXPECT_TRUE (timer.isTimerRunning()) << owner;
        EXPECT_EQ (timer.getTimerInterval(), 16) << owner;
    };
    hideAndShow ("input meter left", editor->getSlidersAndMeters().getInputMeters()[0], timerOf (editor->getSlidersAndMeters().getInputMeters()[0]));
    hideAndShow ("progress overlay", editor->getProgressIndicator(), timerOf (editor->getProgressIndicator()));
}

namespace
{
// While audio plays only these move: the four meters, the strips the two
// progress bars can cover, and the status message.
juce::RectangleList<int> movingAreas (TamborelAudioProcessorEditor& editor)
{
    juce::RectangleList<int> areas;
    // The meters sit inside one of the window's parts, so their bounds are converted to the
    // window's own coordinates, the ones repaint requests are compared in.
    for (const auto* meters : { &editor.getSlidersAndMeters().getInputMeters(), &editor.getSlidersAndMeters().getOutputMeters() })
        for (const auto& meter : *meters)
            areas.add (editor.getLocalArea (&meter, meter.getLocalBounds()));

    // The bars are placed in design coordinates, so they are scaled and shifted here: at 1000 by
    // 600 the scale is 1 and everything moves 100 to the right. The rectangle is rounded outwards,
    // because a bar edge in the middle of a pixel still touches the whole pixel.
    const auto space = DesignSpace::forWindow (editor.getWidth(), editor.getHeight());
    for (const auto& bar : { EditorLayout::stutterProgressBar, EditorLayout::refreshProgressBar })
        areas.add (juce::Rectangle<float> ((float) space.offsetX + bar.x * space.scale, (float) space.offsetY + bar.y * space.scale,
                                           bar.width * space.scale, bar.height * space.scale)
                       .getSmallestIntegerContainer());

    areas.add (editor.getStatusLabel().getBounds());
    return areas;
}

// A run of ticks as while a host plays: levels that rise, fall and go
// silent, bars that grow and start again, and a status message that shows
// for a few ticks.
struct PlayingTick
{
    // Levels and progress values for one tick, all between 0 and 1.
    float inputLeft, inputRight, outputLeft, outputRight, stutter, refresh;
};
// Each row differs from the one before it, which matters because the first test expects every tick
// to ask for some repaint. In the rows with all four levels at zero the bars still move, and the
// stutter bar starts again where it falls from 0.90 to 0.05.
constexpr PlayingTick playingTicks[] {
    { 0.10f, 0.05f, 0.20f, 0.10f, 0.10f, 0.05f }, { 0.40f, 0.30f, 0.50f, 0.35f, 0.30f, 0.10f },
    { 0.90f, 0.70f, 1.00f, 0.80f, 0.60f, 0.15f }, { 0.50f, 0.20f, 0.30f, 0.60f, 0.90f, 0.20f },
    { 0.05f, 0.01f, 0.02f, 0.10f, 0.05f, 0.25f }, { 0.30f, 0.60f, 0.40f, 0.20f, 0.40f, 0.30f },
    { 0.00f, 0.00f, 0.00f, 0.00f, 0.80f, 0.95f }, { 0.70f, 0.80f, 0.60f, 0.90f, 0.00f, 0.02f },
    { 0.20f, 0.25f, 0.15f, 0.30f, 0.35f, 0.40f }, { 0.00f, 0.00f, 0.00f, 0.00f, 1.00f, 1.00f },
};

// Stores the values in the processor, where the window's next tick reads them. Passing {} feeds
// silence and empty bars.
void feed (TamborelAudioProcessor& processor, const PlayingTick& tick)
{
    processor.inputLevelLeft.store (tick.inputLeft);
    processor.inputLevelRight.store (tick.inputRight);
    processor.outputLevelLeft.store (tick.outputLeft);
    processor.outputLevelRight.store (tick.outputRight);
    processor.stutterModule.stutterProgress.store (tick.stutter);
    processor.stutterModule.refreshProgress.store (tick.refresh);
}

void showStatus (TamborelAudioProcessorEditor& editor, int ticks)
{
    editor.getStatusLabel().show ("Frozen at 0:01.000", ticks);
}

// Ticks of silence until the held peaks have fallen and nothing moves.
void settle (TamborelAudioProcessorEditor& editor, RepaintRecorder& recorder, juce::Image* canvas = nullptr)
{
    // A fixed number of ticks instead of stopping at the first quiet one: a held peak stands still
    // before it falls, so a tick without repaints doesn't mean the window is at rest.
    for (int tick = 0; tick < 200; ++tick)
    {
        runRefreshPeriod (editor);
        // Taking the requests also clears them, so the caller starts with an empty recorder. With
        // a canvas they are painted as they come, otherwise they are dropped.
        const auto requests = recorder.takeRequests();
        if (canvas != nullptr)
            paintRegion (editor, *canvas, requests);
    }
}

void keepPicture (const juce::Image& picture, const juce::String& name)
{
    auto file = screenshotFolder().getChildFile (name + ".png");
    // A juce::FileOutputStream appends to a file that exists, so the picture from an earlier run
    // has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (picture, stream);
}

void expectSamePicture (const juce::Image& painted, const juce::Image& whole, const char* when)
{
    // Pictures of different sizes end the check here, since the loop below uses one size to read
    // both.
    ASSERT_EQ (painted.getBounds(), whole.getBounds()) << when;
    // Counts every differing pixel but remembers the first alone: the counter is raised after it
    // is compared with 0, so the body runs just for the first difference, in reading order.
    int differing = 0;
    juce::Point<int> first;
    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
            if (painted.getPixelAt (x, y) != whole.getPixelAt (x, y) && differing++ == 0)
                first = { x, y };
    EXPECT_EQ (differing, 0) << when << ", the first at " << first.toString();
}

// Scales 1, 2, 1 with strips at the sides, and 0.5. At half size many edges fall between pixels,
// where a repaint area rounded the wrong way would show.
constexpr std::pair<int, int> refreshSizes[] { { 800, 600 }, { 1600, 1200 }, { 1000, 600 }, { 400, 300 } };
} // namespace

TEST_F (EditorRefresh, AtRestATickRepaintsNothingAndWhilePlayingOnlyWhatMoves)
{
    for (const auto& [width, height] : refreshSizes)
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        OpenEditor editor (processor, width, height);
        auto& recorder = RepaintRecorder::installOn (*editor, true);
        settle (*editor, recorder);

        // The requests of all five ticks gather in the recorder and are looked at together below.
        for (int tick = 0; tick < 5; ++tick)
            runRefreshPeriod (*editor);
        EXPECT_TRUE (recorder.takeRequests().isEmpty()) << "silence, bars at rest";

        const auto allowed = movingAreas (*editor);
        juce::RectangleList<int> repainted;
        for (const auto& tick : playingTicks)
        {
            // Finds the fourth tick by its address, which works because the loop variable is a
            // reference into the table. A copy would have an address of its own. Shown for 3
            // ticks, the message also goes away within the run.
            if (&tick == &playingTicks[3])
                showStatus (*editor, 3);
            feed (processor, tick);
            runRefreshPeriod (*editor);
            // Taken after every single tick, so a request outside the moving areas is pinned to
            // the tick that made it.
            const auto requests = recorder.takeRequests();
            EXPECT_FALSE (requests.isEmpty());
            for (const auto& area : requests)
                EXPECT_TRUE (allowed.containsRectangle (area)) << area.toString();
            repainted.add (requests);
        }
        // The other half of the check: staying inside the allowed areas isn't enough, they must
        // really be repainted. The status label is expected in full, a meter only in part, since a
        // level change may touch a few of its rows.
        EXPECT_TRUE (repainted.containsRectangle (editor->getStatusLabel().getBounds()));
        for (const auto* meters : { &editor->getSlidersAndMeters().getInputMeters(), &editor->getSlidersAndMeters().getOutputMeters() })
            for (const auto& meter : *meters)
                EXPECT_TRUE (repainted.intersectsRectangle (editor->getLocalArea (&meter, meter.getLocalBounds())));
    }
}

TEST_F (EditorRefresh, PartialRepaintsPaintTheSamePictureAsAWholeRepaint)
{
    for (const auto& [width, height] : refreshSizes)
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        OpenEditor editor (processor, width, height);
        auto& recorder = RepaintRecorder::installOn (*editor, true);
        // Sets the starting values outright, so the picture doesn't depend on what the processor
        // held before.
        feed (processor, {});
        settle (*editor, recorder);

        // Each tick's requests are painted onto the picture the earlier ticks
        // left, as the window's peer does; then the whole window is painted afresh.
        auto picture = snapshotOf (*editor).createCopy();
        // Repeating the run covers the step from the last row back to the first, and peaks still
        // held from the round before.
        for (int round = 0; round < 3; ++round)
        {
            for (const auto& tick : playingTicks)
            {
                if (&tick == &playingTicks[2])
                    showStatus (*editor, 4);
                feed (processor, tick);
                runRefreshPeriod (*editor);
                // Painted before the next values are fed, because painting draws the window's
                // current state. Done later, it would mix two ticks in one picture.
                paintRegion (*editor, picture, recorder.takeRequests());
                // Keeps one picture for each size, with the size in its name so that they don't
                // overwrite each other.
                if (round == 2 && &tick == &playingTicks[5])
                    keepPicture (picture, "refresh-playing-" + juce::String (width) + "x" + juce::String (height));
            }
        }

        // An area that changed without asking for a repaint still shows its old pixels in the
        // pieced picture but the new ones in the fresh snapshot.
        expectSamePicture (picture, snapshotOf (*editor), "while playing");

        // The peaks fall and the window comes to rest the same way.
        feed (processor, {});
        // The canvas is passed this time, so every request made while the peaks fall is painted
        // onto the same picture.
        settle (*editor, recorder, &picture);
        expectSamePicture (picture, snapshotOf (*editor), "after the peaks fell");
    }
}

// ---------------------------------------------------------------------------

using EditorFocus = EditorFixture;

TEST_F (EditorFocus, KeyboardFocusRunsThroughTheControlsAsTheWindowReads)
{
    OpenEditor editor (processor);
    // A value label showing under the pointer would take the focus too.
    UserPointer (*editor).moveAway();
    auto& bar = editor->getPresetBar();
    auto& modules = editor->getModuleRow();
    std::vector<juce::Component*> controls { &modules.getPrevPageButton(), &modules.getNextPageButton(),
                                             &editor->getTimePanel().getStutterSyncButton(), &editor->getTimePanel().getRefreshSyncButton(),
                                             &editor->getAiGenButton(), &editor->getFreezeButton(),
                                             &bar.getBurgerMenuButton(), &bar.getPresetSaveButton(), &bar.getPresetComboBox(),
                                             &bar.getPrevPresetButton(), &bar.getNextPresetButton() };

    // The gear buttons take no focus. The rest: top to bottom, then left to right, wherever in the window's parts a control lives.
    const auto readingPlace = [&] (juce::Component* control) {
        // Controls live in different parts of the window, so their places can be compared only in
        // the window's coordinates.
        const auto area = editor->getLocalArea (control, control->getLocalBounds());
        // A pair compares its first member first, so a control one pixel higher comes earlier
        // however far right it lies: (20, 300) sorts before (21, 10).
        return std::pair { area.getY(), area.getX() };
    };
    // std::sort doesn't keep the order of equal elements, so this needs controls whose top left
    // corners all differ.
    std::sort (controls.begin(), controls.end(), [&] (auto* a, auto* b) { return readingPlace (a) < readingPlace (b); });

    juce::KeyboardFocusTraverser traverser;
    // Compares the whole list, so a control that should take no focus but does fails the test just
    // as a missing one would.
    EXPECT_EQ (traverser.getAllComponents (&*editor), controls);
    EXPECT_EQ (traverser.getDefaultComponent (&*editor), controls.front()) << "the control that takes the focus first";
}

// ---------------------------------------------------------------------------

using EditorPixels = EditorFixture;

TEST_F (EditorPixels, EveryControlLiesOverItsDrawnElement)
{
    for (const auto& [width, height] : { std::pair { 400, 300 }, std::pair { 800, 600 }, std::pair { 1600, 1200 }, std::pair { 1000, 600 } })
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        OpenEditor editor (processor, width, height);
        // The pointer rests outside the window, so no value label shows.
        clickAt (*editor, { 0, 0 });
        waitForTick (*editor);

        // The check gets nothing but the picture. It returns one text for each fault, so a failure
        // prints them all together.
        const auto faults = windowPixelFaults (snapshotOf (*editor));
        EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    }
}

TEST_F (EditorPixels, PageChangeRedrawsTheModulePanels)
{
    OpenEditor editor (processor);
    // A strip of 672 by 20 pixels across the module panels. At 800 by 600 the scale is 1 with no
    // offset, so its design coordinates are also its pixels in the picture.
    const auto titles = DesignSpace::forWindow (800, 600).place ({ 64.0f, 430.0f, 672.0f, 20.0f });
    // A clipped image shares its pixels with the picture it came from, so a copy is taken to keep
    // page 1 as it was.
    const auto page1 = snapshotOf (*editor).getClippedImage (titles).createCopy();
    clickOn (editor->getModuleRow().getPrevPageButton());
    // One click back from page 1 wraps to page 8, whose three modules are all different.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getBoundPage() == 8; }));
    const auto page8 = snapshotOf (*editor).getClippedImage (titles).createCopy();

    int differing = 0;
    for (int y = 0; y < page1.getHeight(); ++y)
        for (int x = 0; x < page1.getWidth(); ++x)
            differing += page1.getPixelAt (x, y) != page8.getPixelAt (x, y) ? 1 : 0;
    // The strip has 13,440 pixels. Asking for more than 100 changed ones means that a few stray
    // pixels don't pass for a redrawn panel.
    EXPECT_GT (differing, 100);
}
