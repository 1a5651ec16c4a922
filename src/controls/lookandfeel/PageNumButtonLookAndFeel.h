#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The page buttons are click areas over the round arrows of the page artwork.
class PageNumButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
