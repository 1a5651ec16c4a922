#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The previous and next preset buttons are click areas over the arrows of the
// page artwork.
class PresetNavButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
