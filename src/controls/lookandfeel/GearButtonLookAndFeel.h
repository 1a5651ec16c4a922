#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gear buttons are click areas over the gear marks of the module panels:
// a fully transparent fill leaves the artwork's mark as it is in every state.
class GearButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics& g, juce::Button&, const juce::Colour&, bool, bool) override
    {
        g.fillAll (juce::Colours::transparentBlack);
    }

    void drawButtonText (juce::Graphics& g, juce::TextButton&, bool, bool) override
    {
        g.fillAll (juce::Colours::transparentBlack);
    }
};
