#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The two sync switches over the SYNC bars of the artwork: a status disc in
// the button's top-left corner, red while synced to the host tempo.
class SyncButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 onColour = 0xffff0021;
    static constexpr juce::uint32 offColour = 0xff333333;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool pressed) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool pressed) override;

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
