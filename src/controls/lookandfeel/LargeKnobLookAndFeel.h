#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The four time knobs over the large black discs of the artwork: a thin white
// arc from the start angle to the value.
class LargeKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LargeKnobLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    static constexpr float outerRadiusProportion = 0.95f;
    static constexpr float innerRadiusProportion = 0.9f;

    // The window's design-units scale, written by its layout; the arc itself
    // follows the knob's size.
    float scale = 1.0f;
};
