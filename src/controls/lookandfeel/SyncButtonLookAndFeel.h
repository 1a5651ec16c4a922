#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The two sync switches over the SYNC bars of the artwork.
class SyncButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SyncButtonLookAndFeel()
    {
        setColour (juce::TextButton::buttonColourId, juce::Colour (0xff333333));
        setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffff0021));
    }

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
