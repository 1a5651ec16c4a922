// Value labels of the main window: showing and hiding them from their
// control, their hover area and themselves; reading typed values with units,
// "-inf", infinities and refused not-a-number texts; the popup click blocker.

#include "controls/EditorComponents.h"
#include "support/ControlsHarness.h"

using namespace tamborel::test;
using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

namespace
{
// Return commits the typed text; Escape closes the text box and leaves the parameter alone.
const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

// In the component's own coordinates, which is what the pointer's calls take along with the
// component.
juce::Point<float> centreOf (const juce::Component& component)
{
    return component.getLocalBounds().getCentre().toFloat();
}

/** One slider of the main window with its value label and hover area, laid
    out and wired as the window does. */
class ValueLabels : public testing::Test
{
protected:
    void SetUp() override
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        // Slider and hover area each hold their own pointer to the one label, so either can show
        // it. The label in turn knows the slider whose value it edits.
        slider.editor = &window;
        slider.valueLabel = &label;

        label.editor = &window;
        label.targetSlider = &slider;
        label.setJustificationType (juce::Justification::centred);
        label.setEditable (true, true, false);

        hoverArea.editor = &window;
        hoverArea.label = &label;

        window.addAndMakeVisible (slider);
        window.addChildComponent (label);
        // Added after the label and given the same bounds, so it lies on top of it. The label has
        // to be brought to the front when shown, or the hover area would take its clicks.
        window.addAndMakeVisible (hoverArea);

        slider.setBounds (20, 20, 200, 20);
        label.setBounds (20, 80, 80, 20);
        hoverArea.setBounds (label.getBounds());

        bind (inputID, {});
    }

    void bind (const juce::String& parameterID, const juce::String& suffix)
    {
        // Released first, so that setting the slider to the new parameter's value is not written
        // into the old parameter.
        attachment.reset();
        attachment = std::make_unique<SliderAttachment> (processor.apvts, parameterID, slider);
        slider.setTextValueSuffix (suffix);
    }

    /** Reveals the label from its hover area, clicks it and types. */
    void typeIntoLabel (const juce::String& text, const juce::KeyPress& finishingKey = returnKey)
    {
        // The label starts hidden and cannot be clicked until the hover area has shown it.
        pointer.moveTo (hoverArea, centreOf (hoverArea));
        pointer.click (label, centreOf (label));
        typeIntoOpenTextBox (label, text, finishingKey);
        pointer.pause();
    }

    // The attachment is declared after the processor and the slider, so it is destroyed before
    // either of them.
    TamborelAudioProcessor processor;
    FakeWindow window { processor.apvts };
    HoverableSlider slider;
    HoverableLabel label;
    LabelHoverArea hoverArea;
    std::unique_ptr<SliderAttachment> attachment;
    UserPointer pointer { window };
};
} // namespace

TEST_F (ValueLabels, HoverAndPressOnTheSliderShowTheLabelUntilThePointerLeaves)
{
    EXPECT_FALSE (label.isVisible());

    pointer.moveTo (slider, centreOf (slider));
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "0.00");

    pointer.moveAway();
    EXPECT_FALSE (label.isVisible());

    // Dragging out of the slider keeps the label while the button is held.
    pointer.press (slider, centreOf (slider));
    // Slider coordinates: the slider is 20 pixels tall, so y = 150 is far below it.
    pointer.dragTo (slider, { 100.0f, 150.0f });
    EXPECT_TRUE (label.isVisible());
    pointer.release (slider, { 100.0f, 150.0f });
    EXPECT_FALSE (label.isVisible()) << "released outside the slider";
    pointer.pause();

    pointer.press (slider, centreOf (slider));
    pointer.dragTo (slider, centreOf (slider).translated (20.0f, 0.0f));
    // A move of 20 pixels from the middle of a 200 pixel slider ends on it, so this release keeps
    // the label.
    pointer.release (slider, centreOf (slider).translated (20.0f, 0.0f));
    EXPECT_TRUE (label.isVisible()) << "released on the slider";
}

TEST_F (ValueLabels, HoverAreaRevealsTheHiddenLabelAndLeavingTheLabelHidesIt)
{
    pointer.moveTo (hoverArea, centreOf (hoverArea));
    ASSERT_TRUE (label.isVisible());
    // JUCE draws the last child on top and offers it the mouse first, so the last index means the
    // label is in front.
    EXPECT_EQ (window.getIndexOfChildComponent (&label), window.getNumChildComponents() - 1) << "brought in front of its hover area";

    // Label and hover area share their bounds and so their centre. The 5 pixel shift makes this a
    // real movement.
    pointer.moveTo (label, centreOf (label).translated (5.0f, 0.0f));
    EXPECT_TRUE (label.isVisible()) << "moving from the hover area onto the shown label keeps it";

    pointer.moveAway();
    EXPECT_FALSE (label.isVisible());
}

// Whether the label stays after editing depends on where the pointer is: it is away for the Escape
// and over the label for the Return.
TEST_F (ValueLabels, ClosingTheTextBoxHidesTheLabelOnlyWithThePointerElsewhere)
{
    pointer.moveTo (hoverArea, centreOf (hoverArea));
    pointer.click (label, centreOf (label));
    ASSERT_TRUE (label.isBeingEdited());

    pointer.moveAway();
    EXPECT_TRUE (label.isVisible()) << "an open text box keeps its label";

    typeIntoOpenTextBox (label, "5", escapeKey);
    EXPECT_FALSE (label.isVisible());
    EXPECT_EQ (plainValue (processor.apvts, inputID), 0.0f) << "Escape discards the text";
    pointer.pause();

    // This time the pointer is still on the label when Return closes the text box, so the label
    // stays.
    typeIntoLabel ("5");
    EXPECT_TRUE (label.isVisible());
    EXPECT_FLOAT_EQ (plainValue (processor.apvts, inputID), 5.0f);
}

TEST_F (ValueLabels, TypedTextIsReadWithItsUnitAndClampedIntoTheRange)
{
    struct Case
    {
        const juce::String& parameterID;
        const char* suffix;
        const char* typed;
        float expected;
    };
    // Text without a number reads as 0 and is then clamped like any other: "abc" gives 0 dB on the
    // threshold but 20 Hz on the filter. Units convert to the parameter's own, so "1.5 s" becomes
    // 1500 ms and "500 ms" becomes 0.5 s, and a bare number is taken in the parameter's unit.
    const Case cases[] {
        { sidechainVolID, " dB", "-inf", -60.1f },
        { gateThresholdID, " dB", "-inf", -60.0f },
        { gateThresholdID, " dB", "-INF DB", -60.0f },
        { gateThresholdID, " dB", "-12.5 dB", -12.5f },
        { inputID, "", "-inf", -24.0f },
        { inputID, "", "inf", 24.0f },
        { inputID, "", "+INF", 24.0f },
        { delayTimeID, " ms", "1.5 s", 1500.0f },
        { delayTimeID, " ms", "1.5s", 1500.0f },
        { delayTimeID, " ms", "500 ms", 500.0f },
        { delayTimeID, " ms", "500ms", 500.0f },
        { delayTimeID, " ms", "5000", 2000.0f },
        { delayTimeID, " ms", "-5", 10.0f },
        { lopassFreqID, " Hz", "2 kHz", 2000.0f },
        { lopassFreqID, " Hz", "2khz", 2000.0f },
        { lopassFreqID, " Hz", "2000 Hz", 2000.0f },
        { lopassFreqID, " Hz", "abc", 20.0f },
        { gateMixID, " %", "50 %", 50.0f },
        { gateMixID, " %", "50%", 50.0f },
        { gateThresholdID, " dB", "abc", 0.0f },
        { gateMixID, " %", "", 0.0f },
        // A knob whose own unit is seconds takes its shown text back as it reads.
        { reverbTailID, " s", "2.00 s", 2.0f },
        { reverbTailID, " s", "7.5s", 7.5f },
        { reverbTailID, " s", "500 ms", 0.5f },
        { reverbTailID, " s", "3", 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterID + " <- \"" + c.typed + "\"");
        bind (c.parameterID, c.suffix);
        // Starts inside the range, so the cases that expect one of its ends cannot pass when the
        // text is ignored.
        processor.apvts.getParameter (c.parameterID)->setValueNotifyingHost (0.37f);

        typeIntoLabel (c.typed);

        // The tolerance grows with the value: about 2 at 2000, but only 0.001 at 0.
        EXPECT_NEAR (plainValue (processor.apvts, c.parameterID), c.expected, 0.001f * std::abs (c.expected) + 0.001f);
        EXPECT_NEAR (slider.getValue(), c.expected, 0.001f * std::abs (c.expected) + 0.001f);
        pointer.moveAway();
    }
}

// Unlike "abc", which reads as 0, a not-a-number text changes nothing, whatever its case, sign,
// spaces or unit.
TEST_F (ValueLabels, NotANumberIsRefusedAndTheLabelShowsTheValueAgain)
{
    const char* refused[] { "nan", "NaN", "-nan", " nan dB", "nan %" };

    for (const auto* typed : refused)
    {
        SCOPED_TRACE (typed);
        bind (gateMixID, " %");
        setPlain (processor.apvts, gateMixID, 37.5f);

        typeIntoLabel (typed);

        EXPECT_FLOAT_EQ (plainValue (processor.apvts, gateMixID), 37.5f);
        EXPECT_TRUE (std::isfinite (slider.getValue()));
        EXPECT_TRUE (label.isVisible());
        // The refused text must not stay on the label; it goes back to the parameter's value with
        // two decimals and the unit.
        EXPECT_EQ (label.getText(), "37.50 %");
        pointer.moveAway();
    }
}

TEST (PopupBlocker, SwallowsEveryClickAndDrawsNothing)
{
    TamborelAudioProcessor processor;
    FakeWindow window (processor.apvts);

    juce::TextButton beneath ("beneath");
    int clicks = 0;
    beneath.onClick = [&clicks] { ++clicks; };
    window.addAndMakeVisible (beneath);
    // The button fills the window, so a click that gets past the blocker anywhere would be
    // counted.
    beneath.setBounds (window.getLocalBounds());

    PopupBlocker blocker;
    // Added after the button and so in front of it.
    window.addAndMakeVisible (blocker);
    blocker.setBounds (window.getLocalBounds());

    UserPointer pointer (window);
    pointer.click (blocker, { 50.0f, 50.0f });
    pointer.doubleClick (blocker, { 60.0f, 60.0f });
    pointer.press (blocker, { 60.0f, 60.0f });
    pointer.dragTo (blocker, { 90.0f, 90.0f });
    pointer.release (blocker, { 90.0f, 90.0f });
    EXPECT_EQ (clicks, 0);
    // Hovering must not get through either, or the button would light up behind an open popup.
    EXPECT_FALSE (beneath.isOver());

    const auto image = blocker.createComponentSnapshot (blocker.getLocalBounds());
    // The snapshot starts out transparent, so an alpha of 0 means the blocker painted nothing at
    // this point.
    EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0);

    blocker.setVisible (false);
    pointer.pause();
    pointer.click (beneath, { 50.0f, 50.0f });
    EXPECT_EQ (clicks, 1) << "the button itself takes clicks once the blocker is gone";
}

TEST_F (ValueLabels, LabelDrawsAWhiteRoundedBoxWithBlackTextAndOnlyTheBoxWhileEditing)
{
    pointer.moveTo (slider, centreOf (slider));
    ASSERT_TRUE (label.isVisible());
    // Set without notification, so the text is drawn but not taken as a typed value.
    label.setText ("-12.50", juce::dontSendNotification);

    // Leaves out 6 pixels at the sides and 4 at top and bottom, so the dark outline is not counted
    // as text.
    const auto countDarkPixels = [] (const juce::Image& image) {
        int dark = 0;
        for (int y = 4; y < image.getHeight() - 4; ++y)
            for (int x = 6; x < image.getWidth() - 6; ++x)
                dark += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
        return dark;
    };

    const auto shown = snapshot (label, "value-label");
    // The label is 80 by 20 pixels, so this point lies inside the box near its left edge, clear of
    // the centred text.
    EXPECT_EQ (shown.getPixelAt (3, 10).getARGB(), 0xffffffffu) << "white fill";
    EXPECT_LT (shown.getPixelAt (0, 0).getAlpha(), 64) << "the corner lies outside the rounded box";
    EXPECT_LT (shown.getPixelAt (40, 0).getBrightness(), 0.75f) << "the outline's inner half";
    EXPECT_GT (countDarkPixels (shown), 20) << "the text";

    pointer.click (label, centreOf (label));
    ASSERT_TRUE (label.isBeingEdited());
    // Empties the text box, so any dark pixel found afterwards would have been drawn by the label
    // itself.
    label.getCurrentTextEditor()->setText ({}, false);
    const auto editing = snapshot (label, "value-label-editing");
    EXPECT_EQ (countDarkPixels (editing), 0) << "the open text box shows the text; the label draws only its box";
    EXPECT_EQ (editing.getPixelAt (3, 10).getARGB(), 0xffffffffu) << "the box shows through the transparent text box";
    // Escape closes the text box without applying the empty text, which would otherwise be read as
    // 0.
    typeIntoOpenTextBox (label, {}, escapeKey);
}
