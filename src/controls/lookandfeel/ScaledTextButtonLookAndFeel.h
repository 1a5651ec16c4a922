#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A framework-drawn text button whose caption grows with the window like the
// text around it (the framework's own caption stops at 16 pixels).
class ScaledTextButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /** Caption height at 800 x 600: the framework's own height for a 30-unit button. */
    static constexpr float textHeight = 16.0f;

    juce::Font getTextButtonFont (juce::TextButton&, int) override { return juce::Font (textHeight * scale); }

    // The owner's design-units scale, written by its layout.
    float scale = 1.0f;
};
