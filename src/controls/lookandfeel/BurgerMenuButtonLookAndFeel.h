#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The burger button is a click area over the menu icon of the page artwork.
class BurgerMenuButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
