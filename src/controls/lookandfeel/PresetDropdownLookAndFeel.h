#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The preset list and the burger menu. The preset box lies over the name
// field of the artwork and shows only its text; the lists are black on white
// with a pale blue highlight, and a disabled entry is grey.
class PresetDropdownLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PresetDropdownLookAndFeel() = default;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    // The box lies over the artwork's name field and draws no frame or arrow of its own.
    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Text height of the box and its lists, in design units; the lists keep a readable floor. */
    static constexpr float textHeight = 12.0f;
    static constexpr int textIndent = 5;
    static constexpr juce::uint32 highlightColour = 0xffadd8e6;
    static constexpr juce::uint8 highlightAlpha = 0x4c;
    // Greyed out but still readable on the white list.
    static constexpr juce::uint32 disabledTextColour = 0xff8a8a8a;

    // The window's design-units scale, written by its layout.
    float scale = 1.0f;
};
