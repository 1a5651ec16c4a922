#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A horizontal slider with a value thumb for a parameter and a second thumb
    for its range companion. A press or drag begun with Alt moves the range
    thumb; a plain drag moves the value and collapses the range onto it.

    Values and pixels are related one way only, along the drawn track, for
    drawing, for finding the thumb under a press and for dragging. A press
    alone moves nothing: a thumb pressed on keeps the spot where it was
    grabbed, one pressed beside jumps to the pointer once it moves.

    The framework slider's lower value is the value thumb. The range thumb is
    kept apart (`rangeValue`), because a range companion may lie below its
    parameter; the framework's upper value is held at the larger of the two
    so its rule lower <= upper never moves the value thumb. */
class PopupRangeSlider : public juce::Slider
{
public:
    PopupRangeSlider();
    ~PopupRangeSlider() override;

    /** Sets the value thumb and the range thumb, without notification. The
        value thumb ends exactly on `value`, wherever the upper value was. */
    void setThumbs (double value, double range);

    /** The value for a pointer at `x` pixels, read off the drawn track and
        pinned at its ends. */
    double valueForPointerX (float x);

    /** The horizontal pixel at which the drawn track shows `value`. */
    float xForValue (double value);

    std::function<void()> onDoubleClick;
    bool isRangeDrag = false;
    bool showRange = false;
    bool isAltPress = false;
    double rangeValue = 0.0;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    enum class Thumb
    {
        none,
        value,
        range
    };

    void grabThumbAt (float x);
    float grabOffsetFor (Thumb moving) const noexcept;

    // The thumb this press landed on, and how far from its centre, so a drag
    // moves it by the pointer's travel instead of snapping its centre to it.
    Thumb grabbedThumb = Thumb::none;
    float grabOffset = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupRangeSlider)
};

/** A plain horizontal slider drawn like the range slider, with one thumb. */
class PopupParameterSlider : public juce::Slider
{
public:
    PopupParameterSlider() = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupParameterSlider)
};

/** An on/off switch drawn as a tick box. */
class PopupCheckbox : public juce::ToggleButton
{
public:
    PopupCheckbox() = default;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupCheckbox)
};

namespace PopupSliderLook
{
// Shared by both popup sliders, as fractions of the slider's size.
constexpr float trackInset = 0.05f;      // of the width, each side
constexpr float trackHeight = 0.07f;     // of the height
constexpr float thumbRadius = 0.2f;      // of the height
constexpr float outlineThickness = 0.035f;

const juce::Colour trackColour { 0xff000000 };
const juce::Colour rangeAboveColour { 0xff00fe01 };
const juce::Colour rangeBelowColour { 0xffff0000 };
const juce::Colour thumbFill { 0xffffffff };
const juce::Colour thumbOutline { 0xff555555 };

/** Horizontal pixel of a proportion 0..1 along the drawn track. */
float thumbX (float width, double proportion);

/** The proportion 0..1 along the drawn track at horizontal pixel `x`, pinned
    at the track's ends: thumbX read backwards. */
double proportionAt (float width, float x);
} // namespace PopupSliderLook
