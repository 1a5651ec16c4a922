/*
 * Shows a floating value label while the pointer is on a control, on the label or on the hover
 * area over it, and turns text typed into a label into a control value. Showing goes through
 * EditorServices::showLabel, which writes the text, while hiding happens here directly on the
 * label. Because a label can be kept visible by a drag, an open text box or the pointer itself,
 * each handler that hides it checks for such a reason first and leaves the hiding to a later
 * event. An edit runs from textWasEdited through readTypedValue to the target slider, and for a
 * RangeKnobSlider on to its range.
 */
#include "EditorComponents.h"

#include "RangeKnobSlider.h"

#include <cmath>

namespace
{
void hideLabel (juce::Label& label)
{
    if (label.isVisible())
        label.setVisible (false);
}
} // namespace

//==============================================================================
void HoverableSlider::hideValueLabel()
{
    if (valueLabel != nullptr)
        hideLabel (*valueLabel);
}

void HoverableSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);

    if (canShowLabel())
        editor->showLabel (valueLabel);
}

void HoverableSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);

    // A drag can carry the pointer off the slider with the button still held. The label stays up
    // then, and mouseUp hides it.
    if (canShowLabel() && ! isMouseButtonDown())
        hideValueLabel();
}

void HoverableSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    // A press can come without a hover before it. The base class has already run, so a value moved
    // by the press is the one showLabel writes.
    if (canShowLabel())
        editor->showLabel (valueLabel);
}

void HoverableSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    // Releasing over the slider or one of its children keeps the label, and the next mouseExit
    // hides it.
    if (canShowLabel() && ! isMouseOver (true))
        hideValueLabel();
}

//==============================================================================
HoverableLabel::HoverableLabel() : juce::Label ({}, {}) {}

void HoverableLabel::hideIfVisible()
{
    hideLabel (*this);
}

void HoverableLabel::mouseEnter (const juce::MouseEvent& e)
{
    juce::Label::mouseEnter (e);

    if (editor != nullptr)
        editor->showLabel (this);
}

void HoverableLabel::mouseExit (const juce::MouseEvent& e)
{
    juce::Label::mouseExit (e);

    // Moving onto the open text box also counts as leaving the label. Hiding it here would take
    // the text box away in mid-edit, so editorAboutToBeHidden does it later.
    if (editor != nullptr && ! isBeingEdited())
        hideIfVisible();
}

void HoverableLabel::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat();

    g.setColour (fillColour);
    g.fillRoundedRectangle (box, cornerRadius);
    g.setColour (outlineColour);
    g.drawRoundedRectangle (box, cornerRadius, 1.0f);

    // The text box draws the text during an edit. Its background is transparent, so the old text
    // would show through if it were drawn here too.
    if (isBeingEdited())
        return;

    const auto labelFont = getFont();
    g.setColour (textColour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (labelFont);
    // As many lines as fit are allowed, but at least one: with a font 14 high, a label of 20
    // pixels gets one line and one of 30 gets two.
    g.drawFittedText (getText(),
                      getLocalBounds(),
                      getJustificationType(),
                      juce::jmax (1, (int) ((float) getHeight() / labelFont.getHeight())),
                      getMinimumHorizontalScale());
}

juce::TextEditor* HoverableLabel::createEditorComponent()
{
    auto* textBox = juce::Label::createEditorComponent();
    textBox->setColour (juce::TextEditor::backgroundColourId, fillColour);
    textBox->setColour (juce::TextEditor::textColourId, textColour);
    textBox->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textBox->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    textBox->setBorder (juce::BorderSize<int> (0));
    textBox->setJustification (getJustificationType());
    return textBox;
}

void HoverableLabel::editorShown (juce::TextEditor* textBox)
{
    juce::Label::editorShown (textBox);

    if (editor != nullptr)
        editor->showLabel (this);

    if (textBox == nullptr)
        return;

    // Transparent so the label's own rounded box shows through.
    textBox->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    textBox->setColour (juce::TextEditor::textColourId, textColour);
    textBox->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    textBox->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    // The text colour set above applies only to text inserted from now on; the text already in the
    // box has to be recoloured separately.
    textBox->applyColourToAllText (textColour);
}

void HoverableLabel::editorAboutToBeHidden (juce::TextEditor* textBox)
{
    juce::Label::editorAboutToBeHidden (textBox);

    // The text box is still a child here, so the pointer over it counts as over the label.
    if (editor != nullptr && ! isMouseOver (true))
        hideIfVisible();
}

void HoverableLabel::showCurrentValueAgain()
{
    // showLabel leaves a visible label alone, so hide it first to have the
    // window write the control's value back over the refused text.
    if (editor == nullptr || ! isVisible())
        return;

    setVisible (false);
    editor->showLabel (this);
}

void HoverableLabel::textWasEdited()
{
    if (targetSlider == nullptr)
        return;

    const auto typedValue = readTypedValue (getText(), targetSlider->getTextValueSuffix());

    if (! typedValue.has_value())
    {
        showCurrentValueAgain();
        return;
    }

    // Synchronous, so the slider's listeners have run before the knob's range is set below. The
    // knob receives the value as typed, not as the slider clamped it.
    targetSlider->setValue (*typedValue, juce::sendNotificationSync);

    if (auto* knob = dynamic_cast<RangeKnobSlider*> (targetSlider); knob != nullptr && editor != nullptr)
        knob->setRangeToTypedValue (editor->apvts, (float) *typedValue);
}

//==============================================================================
std::optional<double> readTypedValue (const juce::String& typedText, const juce::String& sliderSuffix)
{
    constexpr double minusInfinityDecibels = -60.1;

    const auto text = typedText.trim();
    const bool isDecibelSlider = sliderSuffix == " dB";

    if (isDecibelSlider && (text.equalsIgnoreCase ("-inf") || text.equalsIgnoreCase ("-inf db")))
        return minusInfinityDecibels;

    const bool typedKilo = text.containsIgnoreCase ("khz");
    const bool typedMilliseconds = text.containsIgnoreCase ("ms");
    // The "s" in "ms" must not count as seconds, or "5 ms" on a millisecond slider would become
    // 5000 instead of 5.
    const bool typedSeconds = text.containsIgnoreCase ("s") && ! typedMilliseconds;

    auto number = text;
    // Only these exact spellings are removed. Others are left for getDoubleValue, which stops at
    // the first character that is no part of a number, so "2khz" still reads as 2 and becomes 2000
    // below.
    for (const char* unit : { " %", " dB", " ms", " Hz", " kHz", " s" })
        number = number.replace (unit, "");

    const double value = number.trim().getDoubleValue();

    // NaN would slip past every clamp and reach the parameters.
    if (std::isnan (value))
        return std::nullopt;

    if (sliderSuffix == " s")
    {
        // The control's own unit is seconds: "2.00 s", as it shows, means 2 s.
        if (typedMilliseconds)
            return value / 1000.0;
        return value;
    }

    // "1.5 kHz" gives 1500 and "0.2 s" gives 200. A seconds slider has returned by now, so its
    // values are not multiplied.
    if (typedKilo || typedSeconds)
        return value * 1000.0;

    return value;
}

//==============================================================================
void LabelHoverArea::mouseEnter (const juce::MouseEvent&)
{
    if (editor != nullptr && label != nullptr)
        editor->showLabel (label);
}

void LabelHoverArea::mouseExit (const juce::MouseEvent&)
{
    if (editor == nullptr || label == nullptr)
        return;

    // The pointer may have moved from this area onto the label itself. A HoverableLabel then hides
    // in its own mouseExit or when its edit ends.
    if (label->isBeingEdited() || label->isMouseOver (true))
        return;

    hideLabel (*label);
}

//==============================================================================
void PopupBlocker::paint (juce::Graphics& g)
{
    // With zero alpha this changes no pixels; clicks are stopped by the component lying there, not
    // by anything it draws.
    g.fillAll (juce::Colour (0x00000000));
}
