#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The input, mix and output sliders: a white thumb with two grip lines over
// the artwork's tracks. Track and fill are drawn in this look-and-feel's own
// colours (transparent), so the three sliders always look alike whatever
// colours a single slider carries.
//
// The framework reads presses and drags along the line its layout gives and
// hands that same line to drawLinearSlider. The layout here makes it the
// line the thumb's centre travels, half a thumb in from each end, so a press
// on the thumb lands on the value it shows and a drag carries it along.
class HorizontalSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HorizontalSliderLookAndFeel();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;

    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** Thumb size in design units. */
    static constexpr float thumbWidth = 18.75f;
    static constexpr float thumbHeight = 7.9f;

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
