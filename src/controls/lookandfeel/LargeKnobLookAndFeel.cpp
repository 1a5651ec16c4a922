/*
 * Draws a rotary slider as a thin white ring segment from the start angle to the current value,
 * sized from the bounds it is handed and not from scale.
 */
#include "LargeKnobLookAndFeel.h"

LargeKnobLookAndFeel::LargeKnobLookAndFeel()
{
    setColour (juce::Slider::thumbColourId, juce::Colours::white);
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentWhite);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentWhite);
}

void LargeKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                             float startAngle, float endAngle, juce::Slider&)
{
    // Each half is a whole-pixel division, so knobs 100 and 101 pixels wide both get 50 * 0.95 =
    // 47.5.
    const auto radius = (float) juce::jmin (width / 2, height / 2) * outerRadiusProportion;
    // This also keeps the division by radius below away from zero.
    if (radius < 1.0f)
        return;

    const juce::Point<float> centre { (float) x + (float) width * 0.5f, (float) y + (float) height * 0.5f };
    const auto angle = startAngle + position * (endAngle - startAngle);
    // At the lowest values a sliver of about a pixel still shows where the arc starts.
    const auto minimumSweep = 1.0f / radius;
    // An angle times the radius is a length on the rim: at radius 50 the minimum sweep is 0.02
    // radians, one pixel.
    const auto arcEnd = angle - startAngle < minimumSweep ? startAngle + minimumSweep : angle;

    juce::Path arc;
    arc.addPieSegment (centre.x - radius, centre.y - radius, 2.0f * radius + 1.0f, 2.0f * radius + 1.0f,
                       startAngle, arcEnd, innerRadiusProportion);

    if (g.getClipBounds().isEmpty() || arc.isEmpty())
        return;

    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (arc);
}

juce::Slider::SliderLayout LargeKnobLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // Naming the V2 base keeps its layout, whatever a class in between overrides.
    return juce::LookAndFeel_V2::getSliderLayout (slider);
}
