#pragma once

#include "EditorServices.h"

#include <optional>

// The small message-thread components of the main window: sliders and knobs
// that show a floating value label while the pointer is on them, the label
// itself (which also takes typed values), an invisible area that reveals a
// hidden label, and a transparent blocker that swallows clicks under a popup.
// They reach the window only through EditorServices; none owns what it points to.

/** A slider that shows its value label while hovered or pressed. */
class HoverableSlider : public juce::Slider
{
public:
    HoverableSlider() = default;

    EditorServices* editor = nullptr;
    juce::Label* valueLabel = nullptr;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

protected:
    bool canShowLabel() const noexcept { return editor != nullptr && valueLabel != nullptr; }
    void hideValueLabel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverableSlider)
};

/** The floating value label of a control: a white rounded box with black
    text. A click opens a text box whose typed value, with an optional unit,
    is set on the label's control. */
class HoverableLabel : public juce::Label
{
public:
    HoverableLabel();

    EditorServices* editor = nullptr;
    juce::Slider* targetSlider = nullptr;

    const juce::Colour fillColour { 0xffffffff };
    const juce::Colour textColour { 0xff000000 };
    const juce::Colour outlineColour { 0xff000000 };
    const float cornerRadius = 4.0f;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

protected:
    juce::TextEditor* createEditorComponent() override;
    void textWasEdited() override;
    void editorShown (juce::TextEditor*) override;
    void editorAboutToBeHidden (juce::TextEditor*) override;

private:
    void hideIfVisible();
    void showCurrentValueAgain();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverableLabel)
};

/** Reads a value typed into a value label for a slider whose text value
    suffix is `sliderSuffix`: a number with an optional unit (" %", " dB",
    " ms", " Hz", " kHz", " s") or "-inf" on a dB slider. Kilohertz become
    hertz and, on a millisecond slider, seconds become milliseconds; on a
    seconds slider a value in seconds stays as typed and milliseconds become
    seconds. Text without a number reads as 0 and "inf" as infinity (the
    slider clamps both); a text that reads as not-a-number gives nothing. */
std::optional<double> readTypedValue (const juce::String& typedText, const juce::String& sliderSuffix);

/** An invisible component over a value label that shows the label when the
    pointer enters and hides it when the pointer leaves, so a hidden label
    can still be reached and clicked. */
class LabelHoverArea : public juce::Component
{
public:
    LabelHoverArea() = default;

    EditorServices* editor = nullptr;
    juce::Label* label = nullptr;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelHoverArea)
};

/** A transparent component a popup lays under its own controls so that no
    click reaches the window beneath. */
class PopupBlocker : public juce::Component
{
public:
    PopupBlocker() = default;

    void mouseMove (const juce::MouseEvent&) override {}
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupBlocker)
};
