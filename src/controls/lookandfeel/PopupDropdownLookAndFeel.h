#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The module popup's choice boxes and their lists: black on white, a grey
// highlight, a thin tick before the chosen entry.
class PopupDropdownLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupDropdownLookAndFeel();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** Text height of lists and boxes, in design units; the lists keep a readable floor. */
    static constexpr float textHeight = 14.0f;
    static constexpr juce::uint32 highlightColour = 0xffd3d3d3;

    // The popup's design-units scale, written by its layout.
    float scale = 1.0f;
};
