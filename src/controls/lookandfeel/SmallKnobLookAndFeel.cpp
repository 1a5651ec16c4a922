/*
 * Draws a rotary slider as a short white pointer near the rim, turned to the current value, with a
 * length that follows the knob and a fixed width at the tip.
 */
#include "SmallKnobLookAndFeel.h"

SmallKnobLookAndFeel::SmallKnobLookAndFeel()
{
    setColour (juce::Slider::thumbColourId, juce::Colours::white);
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentWhite);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentWhite);
}

void SmallKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                             float startAngle, float endAngle, juce::Slider&)
{
    const auto halfWidth = (float) width * 0.5f;
    const auto halfHeight = (float) height * 0.5f;
    const auto radius = juce::jmin (halfWidth, halfHeight) * outerRadiusProportion;
    // The pointer's angular width divides by the radius; below a pixel there is nothing to see.
    if (radius < 1.0f)
        return;

    const juce::Point<float> centre { (float) x + halfWidth, (float) y + halfHeight };
    // Position runs from 0 to 1 across the sweep, so 0.5 points midway between the two end angles.
    const auto angle = startAngle + position * (endAngle - startAngle);
    // Width divided by radius gives the angle in radians: at radius 20, 2 / 20 = 0.1, so 0.05 to
    // each side.
    const auto halfAngularWidth = (pointerWidthAtTip / radius) * 0.5f;

    juce::Path pointer;
    // The inner 0.6 stays empty: at radius 20 the pointer covers 12 to 20 pixels from the centre.
    pointer.addPieSegment (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius,
                           angle - halfAngularWidth, angle + halfAngularWidth, innerRadiusProportion);

    if (g.getClipBounds().isEmpty() || pointer.isEmpty())
        return;

    g.setColour (juce::Colours::white);
    g.fillPath (pointer);
}

juce::Slider::SliderLayout SmallKnobLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return juce::LookAndFeel_V2::getSliderLayout (slider);
}
