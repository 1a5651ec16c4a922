#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The six module knobs over the small black discs of the module panels.
class SmallKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SmallKnobLookAndFeel()
    {
        setColour (juce::Slider::thumbColourId, juce::Colours::white);
        setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::white.withAlpha (0.25f));
        setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::white);
    }

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
