#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The module popup's choice boxes and their lists.
class PopupDropdownLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupDropdownLookAndFeel()
    {
        setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
        setColour (juce::ComboBox::textColourId, juce::Colours::black);
        setColour (juce::ComboBox::outlineColourId, juce::Colours::black);
        setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
        setColour (juce::PopupMenu::backgroundColourId, juce::Colours::white);
        setColour (juce::PopupMenu::textColourId, juce::Colours::black);
        setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::lightgrey);
        setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
    }

    juce::Font getComboBoxFont (juce::ComboBox&) override { return juce::Font (14.0f * scale); }
    juce::Font getPopupMenuFont() override { return juce::Font (14.0f * scale); }

    // The popup's design-units scale, written by its layout.
    float scale = 1.0f;
};
