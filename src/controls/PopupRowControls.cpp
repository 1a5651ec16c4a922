/*
 * Draws the popup's sliders and tick box and runs the pointer handling of the two-thumb slider.
 * Pixel positions and slider proportions are converted by one pair of inverse functions, so
 * painting, hit testing and dragging in the range slider agree on where a value lies. A press
 * records which thumb may move and its grab offset, a drag turns the pointer into a stepped value,
 * and the release clears the grab. Thumb moves are made without notification; the drag callbacks
 * mark the start and end of a gesture.
 */
#include "PopupRowControls.h"

#include <cmath>

namespace
{
void drawTrack (juce::Graphics& g, float width, float height)
{
    using namespace PopupSliderLook;
    g.setColour (trackColour);
    g.fillRoundedRectangle (trackInset * width, 0.5f * height * (1.0f - trackHeight), (1.0f - 2.0f * trackInset) * width,
                            trackHeight * height, 0.5f * trackHeight * height);
}

void drawThumb (juce::Graphics& g, float x, float height)
{
    using namespace PopupSliderLook;
    const auto radius = thumbRadius * height;
    const juce::Rectangle<float> circle (x - radius, 0.5f * height - radius, 2.0f * radius, 2.0f * radius);
    g.setColour (thumbFill);
    g.fillEllipse (circle);
    g.setColour (thumbOutline);
    g.drawEllipse (circle, outlineThickness * height);
}
} // namespace

// With a width of 200 the track runs from 10 to 190, so proportion 0.5 lands at pixel 100.
float PopupSliderLook::thumbX (float width, double proportion)
{
    return trackInset * width + (float) proportion * (1.0f - 2.0f * trackInset) * width;
}

double PopupSliderLook::proportionAt (float width, float x)
{
    const auto trackLength = (1.0f - 2.0f * trackInset) * width;
    // A slider not yet given a width has no track, and the division below would be by zero.
    if (trackLength <= 0.0f)
        return 0.0;
    return juce::jlimit (0.0, 1.0, (double) (x - trackInset * width) / (double) trackLength);
}

// ---------------------------------------------------------------------------

PopupRangeSlider::PopupRangeSlider() : juce::Slider ("Range") {}

PopupRangeSlider::~PopupRangeSlider() = default;

// Needs a two-value slider style, which the constructor does not set. For value 6 and range 2 the
// framework holds 6 and 6, while rangeValue keeps the 2.
void PopupRangeSlider::setThumbs (double value, double range)
{
    value = juce::jlimit (getMinimum(), getMaximum(), value);
    rangeValue = juce::jlimit (getMinimum(), getMaximum(), range);
    // Both at once: setting the lower value alone would be clamped to the
    // previous upper value.
    setMinAndMaxValues (value, std::max (value, rangeValue), juce::dontSendNotification);
}

double PopupRangeSlider::valueForPointerX (float x)
{
    // Snapped like the value thumb, so the range thumb never shows a value
    // between the parameter's steps.
    auto value = proportionOfLengthToValue (PopupSliderLook::proportionAt ((float) getWidth(), x));
    // Steps count from the minimum, not from zero: with minimum 1 and step 2, a raw 4.2 becomes 5.
    // An interval of 0 means continuous.
    if (const auto step = getInterval(); step > 0.0)
        value = getMinimum() + step * std::round ((value - getMinimum()) / step);
    // Rounding can overshoot when the span is no whole number of steps: 0 to 10 in steps of 4
    // rounds 10 up to 12.
    return juce::jlimit (getMinimum(), getMaximum(), value);
}

float PopupRangeSlider::xForValue (double value)
{
    return PopupSliderLook::thumbX ((float) getWidth(), valueToProportionOfLength (value));
}

// Only the thumb chosen by isRangeDrag is tested, so mouseDown must set that flag first. This also
// decides between overlapping thumbs. At height 20 the reach is 4 pixels either side of the
// centre.
void PopupRangeSlider::grabThumbAt (float x)
{
    const auto moving = isRangeDrag ? Thumb::range : Thumb::value;
    const auto thumbCentre = xForValue (moving == Thumb::range ? rangeValue : getMinValue());
    const auto onThumb = std::abs (x - thumbCentre) <= PopupSliderLook::thumbRadius * (float) getHeight();
    grabbedThumb = onThumb ? moving : Thumb::none;
    grabOffset = onThumb ? x - thumbCentre : 0.0f;
}

// If Alt goes down in mid-drag, the moving thumb is no longer the grabbed one; its offset is then
// 0 and its centre jumps to the pointer.
float PopupRangeSlider::grabOffsetFor (Thumb moving) const noexcept
{
    return moving == grabbedThumb ? grabOffset : 0.0f;
}

void PopupRangeSlider::mouseEnter (const juce::MouseEvent& event)
{
    if (event.mods.isAltDown())
    {
        showRange = true;
        repaint();
    }
}

void PopupRangeSlider::mouseDown (const juce::MouseEvent& event)
{
    // The framework's own press is left out: it reads the pointer against
    // a track of its own and would move a thumb on a plain click.
    isRangeDrag = event.mods.isAltDown();
    showRange = isRangeDrag;
    isAltPress = isRangeDrag;
    grabThumbAt (event.position.x);
    repaint();

    // Called after the flags are set, so the callback can read isRangeDrag.
    if (onDragStart != nullptr)
        onDragStart();
}

void PopupRangeSlider::mouseDrag (const juce::MouseEvent& event)
{
    // A hand resting on a click trembles by a pixel or two; that is no drag.
    if (! event.mouseWasDraggedSinceMouseDown())
        return;

    // Letting go of Alt does not end a drag begun with it, whereas a plain press moves the range
    // only while Alt is held.
    const auto movesRange = event.mods.isAltDown() || isRangeDrag;
    const auto grabbedX = event.position.x - grabOffsetFor (movesRange ? Thumb::range : Thumb::value);
    const auto mapped = valueForPointerX (grabbedX);
    if (movesRange)
    {
        showRange = true;
        rangeValue = mapped;
        // The upper value stops at the value thumb when the range goes below it; rangeValue alone
        // carries the lower position.
        setMaxValue (std::max (rangeValue, getMinValue()), juce::dontSendNotification);
    }
    else
    {
        showRange = false;
        setThumbs (mapped, mapped);
    }
    repaint();
}

void PopupRangeSlider::mouseUp (const juce::MouseEvent& event)
{
    grabbedThumb = Thumb::none;
    // After an Alt press, showRange and isRangeDrag stay set, so the range thumb remains visible
    // and onDragEnd still sees a range drag. The next press sets both afresh.
    if (isAltPress)
        isAltPress = false;
    else
    {
        if (! event.mods.isAltDown())
        {
            showRange = false;
            repaint();
        }
        isRangeDrag = false;
    }

    if (onDragEnd != nullptr)
        onDragEnd();
}

// Replaces the framework's double-click reset, so a return value set on the slider has no effect.
void PopupRangeSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick != nullptr)
        onDoubleClick();
}

void PopupRangeSlider::paint (juce::Graphics& g)
{
    using namespace PopupSliderLook;
    const auto width = (float) getWidth(), height = (float) getHeight();
    drawTrack (g, width, height);

    const auto valueX = xForValue (getMinValue());
    const auto rangeX = xForValue (rangeValue);

    // Coinciding thumbs leave no span to fill. The colour tells whether the range lies above or
    // below the value.
    if (showRange && rangeX != valueX)
    {
        g.setColour (rangeX > valueX ? rangeAboveColour : rangeBelowColour);
        g.fillRoundedRectangle (std::min (valueX, rangeX), 0.5f * height * (1.0f - trackHeight), std::abs (rangeX - valueX),
                                trackHeight * height, 0.5f * trackHeight * height);
    }

    drawThumb (g, valueX, height);
    // Drawn last, so the range thumb covers the value thumb where they overlap.
    if (showRange)
        drawThumb (g, rangeX, height);
}

// ---------------------------------------------------------------------------

void PopupParameterSlider::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth(), height = (float) getHeight();
    drawTrack (g, width, height);
    drawThumb (g, PopupSliderLook::thumbX (width, valueToProportionOfLength (getValue())), height);
}

// ---------------------------------------------------------------------------

void PopupCheckbox::paintButton (juce::Graphics& g, bool isHighlighted, bool)
{
    constexpr float cornerRadius = 2.0f;
    const auto bounds = getLocalBounds().toFloat();
    const auto side = 0.8f * std::min (bounds.getWidth(), bounds.getHeight());
    const auto box = juce::Rectangle<float> (side, side).withCentre (bounds.getCentre());

    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (box, cornerRadius);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (box, cornerRadius, 1.0f);

    if (getToggleState())
    {
        // In a 30 by 20 button the box is 16 wide and the tick's square 9.6, leaving a margin of
        // 3.2 on each side.
        const auto inner = box.reduced (0.2f * side);
        const auto innerSide = inner.getWidth();
        juce::Path tick;
        tick.startNewSubPath (inner.getX(), inner.getY() + 0.5f * innerSide);
        tick.lineTo (inner.getX() + 0.5f * innerSide, inner.getY() + 0.8f * innerSide);
        tick.lineTo (inner.getRight(), inner.getY());
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // Painted over the finished box at about 30 percent opacity, so the tick stays visible through
    // the tint.
    if (isHighlighted)
    {
        g.setColour (juce::Colour (0xffadd8e6).withAlpha ((juce::uint8) 0x4c));
        g.fillRoundedRectangle (box, cornerRadius);
    }
}
