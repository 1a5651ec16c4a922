#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gear buttons are click areas over the gear marks of the module panels.
class GearButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
