#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The six module knobs over the small black discs of the module panels: a
// white radial pointer, 2 pixels wide at its tip at every size. The range
// knob draws its range marker with the same geometry, so the two line up.
class SmallKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SmallKnobLookAndFeel();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float position,
                           float startAngle, float endAngle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    static constexpr float outerRadiusProportion = 0.95f;
    static constexpr float innerRadiusProportion = 0.6f;
    static constexpr float pointerWidthAtTip = 2.0f;

    // Kept at 1: the pointer's width is fixed in pixels, its length follows the knob.
    float scale = 1.0f;
};
