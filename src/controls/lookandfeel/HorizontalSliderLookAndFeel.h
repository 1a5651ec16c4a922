#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The input, mix and output sliders: only the thumb shows over the artwork's
// tracks.
class HorizontalSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    HorizontalSliderLookAndFeel()
    {
        setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
        setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
        setColour (juce::Slider::thumbColourId, juce::Colours::white);
    }

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
