/*
 * Paints pop-up menus in black on white and places the text of a combo box. The menu colours are
 * constants, so colours set on this look-and-feel or on a single item have no effect in the lists.
 * Box and list text share textHeight and scale, and the row height follows the list font.
 */
#include "PresetDropdownLookAndFeel.h"

#include "MenuText.h"

void PresetDropdownLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (juce::Colour (0xffffffff));
    g.setColour (juce::Colour (0xff000000));
    g.drawRect (0, 0, width, height, 1);
}

void PresetDropdownLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isSeparator, bool isActive, bool isHighlighted, bool, bool,
                                                   const juce::String& text, const juce::String&,
                                                   const juce::Drawable*, const juce::Colour*)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    if (isSeparator)
    {
        // A row of 4 pixels or less has nothing left between the two insets.
        if (x + w - 2 > x + 2)
        {
            g.setColour (juce::Colour (0xff808080));
            g.fillRect (x + 2, y + h / 2, w - 4, 1);
        }
        return;
    }

    // A disabled entry never lights up under the pointer: it cannot be picked.
    if (isHighlighted && isActive)
    {
        // The alpha of 0x4c is about 30 percent, so the white background shows through.
        g.setColour (juce::Colour (highlightColour).withAlpha (highlightAlpha));
        g.fillRect (area);
    }

    // The list marks no current entry: the box above already names it.
    g.setColour (juce::Colour (isActive ? 0xff000000 : disabledTextColour));
    g.setFont (getPopupMenuFont());
    g.drawText (text, juce::Rectangle<int> (x + textIndent, y, juce::jmax (0, w - 2 * textIndent), h),
                juce::Justification::centredLeft, true);
}

void PresetDropdownLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Uses the same indent as the list rows, in unscaled pixels, so box and list text start
    // equally far in; a box narrower than 10 pixels gets a zero-width label.
    label.setBounds (textIndent, 0, juce::jmax (0, box.getWidth() - 2 * textIndent), box.getHeight());
    label.setColour (juce::Label::textColourId, juce::Colour (0xff000000));

    // The box text has no floor: at scale 0.5 it is 6 pixels high, the list text 11.
    const juce::Font font (textHeight * scale);
    if (label.getFont() != font)
        label.setFont (font);
    if (label.getJustificationType() != juce::Justification::centredLeft)
        label.setJustificationType (juce::Justification::centredLeft);
}

juce::Font PresetDropdownLookAndFeel::getPopupMenuFont()
{
    return juce::Font (MenuText::height (textHeight, scale));
}

void PresetDropdownLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                           int& idealWidth, int& idealHeight)
{
    // At scale 1 the 12-pixel text asks for a row of at least 18 pixels; a taller standard row is
    // kept.
    const auto rowHeight = MenuText::rowHeight (getPopupMenuFont().getHeight(), standardMenuItemHeight);
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, rowHeight, idealWidth, idealHeight);
}
