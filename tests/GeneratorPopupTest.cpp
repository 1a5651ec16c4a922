// The description popup in a real window: opening, the empty-description
// prompt, a typed description applied and shown, closing and reopening during
// a generation, the layout at every size and a picture of a result.

#include "support/EditorHarness.h"
#include "support/ParameterWriteLatch.h"
#include "support/ControlsHarness.h"
#include "support/WindowPixelProbes.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace tamborel::test;

namespace
{
// The processor is a member, so it outlives the editors, latches and listeners that the test
// bodies create as locals, and each test starts with a new one.
class GeneratorPopup : public testing::Test
{
protected:
    TamborelAudioProcessor processor;
};

/** Counts the parameter changes the host hears. */
struct HostChangeCounter : juce::AudioProcessorListener
{
    // Registers itself for its own lifetime, so the processor must outlive the counter.
    explicit HostChangeCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostChangeCounter() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    // Atomic because a generation writes parameters from its worker thread, and listeners are
    // called on the thread that makes the change.
    std::atomic<int> changes { 0 };
};

/** Keys as the keyboard sends them, through the window's peer to whatever
    holds the focus: select all, then the text (a line feed as Return). */
void typeReplacingAll (juce::Component& window, const juce::String& text)
{
    // A failed ASSERT leaves only this helper. The calling test goes on, and its next check of the
    // text then fails.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // The command modifier is Cmd on macOS and Ctrl elsewhere, so the same key press selects all
    // on each platform.
    peer->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
    for (const auto character : text)
    {
        if (character == '\n')
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        else
            peer->handleKeyPress (juce::KeyPress ((int) character, juce::ModifierKeys(), character));
    }
    // Lets the messages the key presses posted run before the caller reads the text.
    pumpPostedMessages();
}

/** The main window's controls a popup hides (a sample of every kind). */
std::vector<juce::Component*> mainControls (TamborelAudioProcessorEditor& e)
{
    auto& levels = e.getSlidersAndMeters();
    return { &levels.getInputSlider(), &levels.getMixSlider(), &e.getModuleRow().getMainKnob (0), &e.getModuleRow().getGearButton (1),
             &e.getAiGenButton(), &e.getFreezeButton(), &e.getPresetBar().getPresetComboBox() };
}

/** "id = value" lines of a result text, after its count line. */
std::vector<std::pair<juce::String, float>> resultLines (const juce::String& text)
{
    // A line "reverbMix = 0.4" becomes the pair of "reverbMix" and 0.4. Headings and the count
    // line hold no " = " and are passed over. The number is read from the start of the remainder,
    // so text after it does no harm, and a remainder without a number gives 0.
    std::vector<std::pair<juce::String, float>> lines;
    for (const auto& line : juce::StringArray::fromLines (text))
        if (line.contains (" = "))
            lines.emplace_back (line.upToFirstOccurrenceOf (" = ", false, false), line.fromFirstOccurrenceOf (" = ", false, false).getFloatValue());
    return lines;
}

/** Shows a result and leaves the popup open for a picture: the completion
    is stepped by hand, so the close it schedules has not run yet. */
void showResultHeldOpen (TamborelAudioProcessor& processor, AiGenPopup& popup, const juce::String& description)
{
    // The order matters from here on. The latch holds the worker at its first write, the popup's
    // timer is stopped while nothing can have completed, and only then does leaving the block let
    // the worker go on. With the timer still running, pumping messages below could show the result
    // and also run the close.
    popup.descriptionEditor.setText (description);
    {
        ParameterWriteLatch latch (processor); // no completion while the click's messages run
        clickOn (popup.generateButton);
        ASSERT_TRUE (latch.waitUntilHolding());
        popup.stopTimer();
    }
    popup.getGenerator().waitForWorker();
    // Completion becomes visible through the message loop, so waiting for the worker alone is not
    // enough. The stopped timer keeps the popup from reacting to it meanwhile.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return popup.getGenerator().generationComplete(); }));
    // Does once what the timer would have done: shows the result and schedules the close. No
    // messages are pumped after it, so the caller finds the popup still open.
    popup.timerCallback();
}
} // namespace

TEST_F (GeneratorPopup, OpeningFocusesTheBoxHidesTheLabelsAndOnlyTheCloseMarkCloses)
{
    OpenEditor editor (processor);
    auto& popup = editor->getAiGenPopup();

    clickOn (editor->getAiGenButton());
    ASSERT_TRUE (popup.isVisible());
    EXPECT_TRUE (popup.descriptionEditor.hasKeyboardFocus (false));
    // The hint is real text in the editor, not a painted placeholder, so a click on Generate has
    // to recognise it as no description.
    EXPECT_EQ (popup.descriptionEditor.getText(), "Enter your sound description...");
    EXPECT_FALSE (popup.resultLabel.isVisible());
    EXPECT_FALSE (popup.statusLabel.isVisible());
    EXPECT_EQ (popup.generateButton.getButtonText(), "Generate");
    for (auto* control : mainControls (*editor))
        EXPECT_FALSE (control->isVisible());

    // Bottom to top: the blocker, the artwork, then these.
    const juce::Component* stack[] { &popup.descriptionEditor, &popup.generateButton, &popup.closeButton, &popup.resultLabel, &popup.statusLabel };
    // Indices 0 and 1 belong to the blocker and the artwork, so the description box is at 2, the
    // close button at 4 and the status label at 6. A control below the artwork would be covered by
    // it.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (popup.getIndexOfChildComponent (stack[i]), i + 2);

    // The artwork and the blocker swallow clicks beside the controls.
    const auto valuesBefore = allParameterValues (processor);
    clickAt (*editor, editor->getTimePanel().getStutterSyncButton().getBounds().getCentre());
    clickAt (*editor, { 20, 20 });
    EXPECT_TRUE (popup.isVisible());
    // A click that reached a control underneath could change a parameter without closing the
    // popup, so the values are compared as well.
    EXPECT_EQ (allParameterValues (processor), valuesBefore);

    // A prompt left from the last opening is hidden on the next.
    clickOn (popup.generateButton);
    // The box still holds the hint, so this click brings up the prompt without starting a
    // generation. That leaves a visible label for the reopening below to hide.
    EXPECT_TRUE (popup.resultLabel.isVisible());
    clickOn (popup.closeButton);
    EXPECT_FALSE (popup.isVisible());
    for (auto* control : mainControls (*editor))
        EXPECT_TRUE (control->isVisible());
    clickOn (editor->getAiGenButton());
    EXPECT_FALSE (popup.resultLabel.isVisible());
    EXPECT_TRUE (popup.descriptionEditor.hasKeyboardFocus (false));
}

TEST_F (GeneratorPopup, AnEmptyOrUntouchedDescriptionAsksForOneAndStartsNothing)
{
    OpenEditor editor (processor);
    auto& popup = editor->getAiGenPopup();
    clickOn (editor->getAiGenButton());
    const auto valuesBefore = allParameterValues (processor);

    // Nothing, white space only, the untouched hint, and the hint with white space around it: the
    // text has to be trimmed before it is compared, or the last one would start a generation.
    const char* descriptions[] { "", "   \n\t  \n", "Enter your sound description...", "\n  Enter your sound description...  \n" };
    for (const auto* description : descriptions)
    {
        SCOPED_TRACE (description);
        // Clears what the previous round left, so an old prompt cannot pass for the one this click
        // must produce.
        popup.resultLabel.setText ({}, juce::dontSendNotification);
        popup.resultLabel.setVisible (false);
        popup.descriptionEditor.setText (description);
        clickOn (popup.generateButton);

        EXPECT_TRUE (popup.resultLabel.isVisible());
        EXPECT_EQ (popup.resultLabel.getText(), "Please enter a description");
        EXPECT_FALSE (popup.statusLabel.isVisible());
        EXPECT_FALSE (popup.generating());
        // A running timer would mean the popup is waiting for a completion that can never come, as
        // no worker was started.
        EXPECT_FALSE (popup.isTimerRunning());
        EXPECT_TRUE (popup.generateButton.isEnabled());
        EXPECT_EQ (popup.generateButton.getButtonText(), "Generate");
        EXPECT_TRUE (popup.isVisible());
    }
    EXPECT_EQ (allParameterValues (processor), valuesBefore);
}

TEST_F (GeneratorPopup, TypedDescriptionIsAppliedListedAndThePopupClosesByItself)
{
    OpenEditor editor (processor);
    auto& popup = editor->getAiGenPopup();
    // Counts from before the generation starts. As a local it is removed from the processor before
    // the fixture destroys that.
    HostChangeCounter host (processor);

    clickOn (editor->getAiGenButton());
    typeReplacingAll (*editor, "Warm vintage tape,\nwith a big hall reverb!");
    EXPECT_EQ (popup.descriptionEditor.getText(), "Warm vintage tape,\nwith a big hall reverb!");

    {
        // The worker held at its first write: the generating state, and
        // clicks on Generate meanwhile start nothing.
        ParameterWriteLatch latch (processor);
        clickOn (popup.generateButton);
        // From here the worker is known to be stuck in its first write, so the checks below see
        // the generating state however fast the machine is.
        ASSERT_TRUE (latch.waitUntilHolding());
        EXPECT_TRUE (popup.generating());
        EXPECT_TRUE (popup.isTimerRunning());
        EXPECT_EQ (popup.getTimerInterval(), 16) << "the completion is polled every 16 ms";
        EXPECT_FALSE (popup.generateButton.isEnabled());
        EXPECT_EQ (popup.generateButton.getButtonText(), "Generating...");
        EXPECT_TRUE (popup.statusLabel.isVisible());
        EXPECT_EQ (popup.statusLabel.getText(), "Analyzing your description...");
        EXPECT_FALSE (popup.resultLabel.isVisible());
        // The button is disabled, so this click tests the button alone. The direct call after it
        // gets past the button and tests the handler's own refusal of a second generation.
        clickOn (popup.generateButton);
        popup.onAiGenSubmitClicked();
        latch.release();
    }

    // Finished, its completion not yet seen (no message has run since): a
    // click still starts nothing.
    popup.getGenerator().waitForWorker();
    // The worker has ended, so the count is final for one generation. It is compared again after
    // the popup closes, where a second generation would have raised it.
    const auto changesOfOneGeneration = host.changes.load();
    // The popup still counts as generating until its timer has seen the completion. Starting again
    // in this gap would replace a result that was never shown.
    popup.onAiGenSubmitClicked();
    EXPECT_FALSE (popup.getGenerator().isBusy());

    // Two steps run in here: a timer tick that takes up the completion, then the close it
    // scheduled.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! popup.isVisible(); }));
    EXPECT_EQ (host.changes.load(), changesOfOneGeneration);
    // Closing hides the labels but leaves their text, which is why the status and the result can
    // still be read here.
    EXPECT_EQ (popup.statusLabel.getText(), "Generation complete!");
    EXPECT_TRUE (popup.generateButton.isEnabled());
    EXPECT_EQ (popup.generateButton.getButtonText(), "Generate");
    for (auto* control : mainControls (*editor))
        EXPECT_TRUE (control->isVisible());

    // The result lists every parameter set, in ID order, and nothing else moved.
    const auto text = popup.resultLabel.getText();
    const auto lines = resultLines (text);
    // Stops the test if the list is too short, as the loops below would pass on an empty one
    // without checking anything.
    ASSERT_GE (lines.size(), 5u) << text;
    // The count in the text must match the lines that follow it: five lines need "5 parameters
    // applied:".
    EXPECT_TRUE (text.startsWith ("Applied Settings:\n" + juce::String ((int) lines.size()) + " parameters applied:\n")) << text;
    // One host notification for each listed line. A parameter written twice, or one written but
    // left out of the list, would make the two numbers differ.
    EXPECT_EQ ((int) lines.size(), changesOfOneGeneration);
    // Strictly less, so an ID listed twice fails as well as one out of order. Starting at 1 gives
    // each line a predecessor.
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT (lines[i - 1].first.compare (lines[i].first), 0);
    for (const auto& [id, shown] : lines)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // The shown number goes through the parameter's own range to 0..1 and back, which snaps it
        // to a value the parameter can hold. Only then is it compared with the stored value,
        // within 0.001.
        EXPECT_NEAR (plainValue (processor.apvts, id), parameter->convertFrom0to1 (parameter->convertTo0to1 (shown)), 1.0e-3f) << id;
    }
    // Shows that the words after the line feed were read too, since the reverb is asked for on the
    // second line.
    EXPECT_NE (plainValue (processor.apvts, "reverbMix"), 0.0f);

    // Reopened: the same description, no labels, Generate ready.
    clickOn (editor->getAiGenButton());
    EXPECT_EQ (popup.descriptionEditor.getText(), "Warm vintage tape,\nwith a big hall reverb!");
    EXPECT_FALSE (popup.resultLabel.isVisible());
    EXPECT_FALSE (popup.statusLabel.isVisible());
    EXPECT_TRUE (popup.generateButton.isEnabled());
}

TEST_F (GeneratorPopup, ClosedAndReopenedDuringAGenerationItStillAppliesAndClosesAgain)
{
    OpenEditor editor (processor);
    auto& popup = editor->getAiGenPopup();
    // Declared after the editor and so destroyed before it: if an ASSERT below returns early, the
    // worker is let go while the editor still exists.
    ParameterWriteLatch latch (processor);

    clickOn (editor->getAiGenButton());
    popup.descriptionEditor.setText ("ping pong"); // every rule of its entry always takes part
    clickOn (popup.generateButton);
    // Without this wait the popup might be closed before the worker began or after it finished,
    // and the test would miss the case it is about.
    ASSERT_TRUE (latch.waitUntilHolding());

    clickOn (popup.closeButton);
    EXPECT_FALSE (popup.isVisible());
    EXPECT_TRUE (editor->getSlidersAndMeters().getInputSlider().isVisible());

    clickOn (editor->getAiGenButton());
    // Reopening resets the labels but must not reset the button, because the generation started
    // earlier is still running.
    EXPECT_FALSE (popup.generateButton.isEnabled());
    EXPECT_EQ (popup.generateButton.getButtonText(), "Generating...");
    // Closed again before the release, so the completion arrives while the popup is hidden and its
    // timer has to be running even then.
    clickOn (popup.closeButton);

    latch.release();
    // The popup's visibility says nothing here, as it is closed already, so the wait is for the
    // generating state to end.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! popup.generating(); }));
    // Runs the close that the completion scheduled. It meets a popup that is already closed and
    // must leave it and the main controls as they are.
    pumpPostedMessages();
    EXPECT_FALSE (popup.isVisible());
    // The list is in ID order, so delayFeedback comes first of the four.
    EXPECT_TRUE (popup.resultLabel.getText().startsWith ("Applied Settings:\n4 parameters applied:\ndelayFeedback = ")) << popup.resultLabel.getText();
    EXPECT_TRUE (popup.generateButton.isEnabled());
    for (auto* control : mainControls (*editor))
        EXPECT_TRUE (control->isVisible());
    EXPECT_NE (plainValue (processor.apvts, "delayMix"), 0.0f);
}

TEST_F (GeneratorPopup, ControlsTakeTheirScaledRectanglesAndTheArtworkIsCentred)
{
    // The rectangles are in window coordinates, which are also the popup's, since it covers the
    // whole editor.
    struct Case
    {
        int width, height;
        juce::Rectangle<int> close, description, generate, result, status;
    };
    // The 800 x 600 row is the design itself, and the others follow from it by the smaller of the
    // two scales plus a centring offset. At 1000 x 600 the scale is min(1.25, 1) = 1 and the spare
    // 200 pixels put 100 on the left, so the close button moves from x 600 to 700. At 800 x 800
    // the 100 goes on top instead, and y 125 becomes 225.
    const Case cases[] {
        // Halves round to even, as in the main window: 62.5 -> 62, 87.5 -> 88.
        { 400, 300, { 300, 62, 12, 12 }, { 88, 90, 225, 75 }, { 170, 172, 60, 15 }, { 88, 192, 225, 50 }, { 125, 175, 150, 15 } },
        { 800, 600, { 600, 125, 25, 25 }, { 175, 180, 450, 150 }, { 340, 345, 120, 30 }, { 175, 385, 450, 100 }, { 250, 350, 300, 30 } },
        { 1600, 1200, { 1200, 250, 50, 50 }, { 350, 360, 900, 300 }, { 680, 690, 240, 60 }, { 350, 770, 900, 200 }, { 500, 700, 600, 60 } },
        // Other shapes: the controls move with the centred design rectangle.
        { 1000, 600, { 700, 125, 25, 25 }, { 275, 180, 450, 150 }, { 440, 345, 120, 30 }, { 275, 385, 450, 100 }, { 350, 350, 300, 30 } },
        { 800, 800, { 600, 225, 25, 25 }, { 175, 280, 450, 150 }, { 340, 445, 120, 30 }, { 175, 485, 450, 100 }, { 250, 450, 300, 30 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        OpenEditor editor (processor, c.width, c.height);
        auto& popup = editor->getAiGenPopup();
        clickOn (editor->getAiGenButton());
        // The popup takes the margins too, not just the centred design area, so that no main
        // control stays reachable beside the artwork.
        EXPECT_EQ (popup.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (popup.closeButton.getBounds(), c.close);
        EXPECT_EQ (popup.descriptionEditor.getBounds(), c.description);
        EXPECT_EQ (popup.generateButton.getBounds(), c.generate);
        EXPECT_EQ (popup.resultLabel.getBounds(), c.result);
        EXPECT_EQ (popup.statusLabel.getBounds(), c.status);

        // The artwork keeps its shape, centred: darkened page beside the
        // panel, the white panel (design 150..650 x 100..500) in the middle.
        const auto picture = snapshotOf (*editor);
        // The same fit as the layout's, worked out here independently to find points in the
        // picture.
        const auto s = std::min (c.width / 800.0f, c.height / 600.0f);
        const auto offsetX = (c.width - (int) (800 * s)) / 2, offsetY = (c.height - (int) (600 * s)) / 2;
        // Turns a design point into a picture pixel. At 1000 x 600 the point (30, 300) lands on
        // (130, 300); at 400 x 300 the point (640, 470) lands on (320, 235).
        const auto at = [&] (float x, float y) { return juce::Point<int> (offsetX + (int) (x * s), offsetY + (int) (y * s)); };
        EXPECT_LT (brightnessAt (picture, at (30, 300)), 0.35f) << "outside the panel";
        EXPECT_GT (brightnessAt (picture, at (640, 470)), 0.9f) << "the panel's corner area";
        // The probed square lies 6 design pixels inside the button's left and top edges and 5
        // inside the others, so the mark itself has to supply the dark pixels. A tenth is enough
        // for thin strokes.
        EXPECT_GT (tamborel::test::darkShareOf (picture, juce::Rectangle<int> (at (606, 131), at (620, 145))), 0.1f) << "the close mark";
        clickOn (popup.closeButton);
        EXPECT_FALSE (popup.isVisible());
    }
}

TEST_F (GeneratorPopup, AResultIsDrawnOverThePanelAtTheSmallestAndLargestSize)
{
    // The smallest size is where text is most likely to be lost, the largest where scaling errors
    // show most.
    for (const auto size : { juce::Point<int> (400, 300), juce::Point<int> (800, 600), juce::Point<int> (1600, 1200) })
    {
        SCOPED_TRACE (size.toString());
        OpenEditor editor (processor, size.x, size.y);
        auto& popup = editor->getAiGenPopup();
        clickOn (editor->getAiGenButton());
        // Needed because a popup left to itself would close, and both labels would be gone before
        // the picture is taken.
        showResultHeldOpen (processor, popup, "filtered plate reverb");
        ASSERT_TRUE (popup.resultLabel.isVisible());
        ASSERT_TRUE (popup.statusLabel.isVisible());

        const auto picture = snapshot (*editor, "generator-popup-result-" + juce::String (size.x) + "x" + juce::String (size.y));
        // Black result text on its white ground, blue status text over the button.
        const auto result = popup.resultLabel.getBounds();
        // The pixels that are not light count as ink. At 800 x 600 the label covers 450 x 100 =
        // 45000 pixels, so more than 900 must be ink and, by the next check, more than 22500
        // light. The first rules out missing text, the second a dark or see-through ground.
        EXPECT_GT (result.getWidth() * result.getHeight() - lightPixelsIn (picture, result), result.getWidth() * result.getHeight() / 50);
        EXPECT_GT (lightPixelsIn (picture, result), result.getWidth() * result.getHeight() / 2);
        // Counts only strongly blue pixels, so the blurred edges of the letters mostly drop out.
        // That is why the limit below is as low as 10, even for the smallest label of 150 x 15.
        int blue = 0;
        const auto status = popup.statusLabel.getBounds();
        for (int y = status.getY(); y < status.getBottom(); ++y)
            for (int x = status.getX(); x < status.getRight(); ++x)
                if (const auto pixel = picture.getPixelAt (x, y); pixel.getBlue() > 150 && pixel.getRed() < 100 && pixel.getGreen() < 100)
                    ++blue;
        EXPECT_GT (blue, 10);

        // The close is still pending from the helper and runs here, before the editor leaves its
        // scope at the end of the round.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! popup.isVisible(); })) << "the scheduled close";
    }
}

TEST_F (GeneratorPopup, TheResultLabelTellsWhatHappened)
{
    struct Case
    {
        const char* description;
        juce::String resultStart;
        bool generates;
    };
    // The rows share one editor, so their order counts: the refused description comes first, while
    // no generation has written the status label yet and its text is still empty.
    const Case cases[] {
        { "  ", "Please enter a description", false },
        { "xyz 123", "Applied Settings:\nNo keywords recognized. Parameters unchanged.", true },
        { "ping pong", "Applied Settings:\n4 parameters applied:\ndelayFeedback = ", true },
    };
    OpenEditor editor (processor);
    auto& popup = editor->getAiGenPopup();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        clickOn (editor->getAiGenButton());
        popup.descriptionEditor.setText (c.description);
        clickOn (popup.generateButton);
        if (c.generates)
        {
            // A generation closes the popup by itself, which also leaves it ready for the next row
            // to open.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return ! popup.isVisible(); }));
        }
        EXPECT_TRUE (popup.resultLabel.getText().startsWith (c.resultStart)) << popup.resultLabel.getText();
        EXPECT_EQ (popup.statusLabel.getText(), c.generates ? "Generation complete!" : "");
        // A refused description leaves the popup open, so it is closed by hand before the next row
        // clicks the button that opens it.
        if (! c.generates)
            clickOn (popup.closeButton);
    }
}
