#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset list and the burger menu.
class PresetDropdownLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetDropdownLookAndFeel() = default;

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
