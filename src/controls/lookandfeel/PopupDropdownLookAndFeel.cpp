/*
 * Paints pop-up menus and combo boxes in black on white. The constructor stores the colours in
 * this look-and-feel and the drawing code mostly looks them up again, for a combo box through the
 * box itself. Text in lists and boxes starts from textHeight times scale, but only the list font
 * has a floor. Row height is derived from that list font, so rows and text grow together.
 */
#include "PopupDropdownLookAndFeel.h"

#include "MenuText.h"

PopupDropdownLookAndFeel::PopupDropdownLookAndFeel()
{
    // A box with no colours of its own reaches these three through findColour in drawComboBox.
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xff000000));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffffffff));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff000000));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (highlightColour));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xff000000));
}

void PopupDropdownLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (juce::Colour (0xff000000));
    // Drawn after the fill, which would otherwise cover it.
    g.drawRect (0, 0, width, height, 1);
}

void PopupDropdownLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  bool isSeparator, bool, bool isHighlighted, bool isTicked,
                                                  bool hasSubMenu, const juce::String& text, const juce::String&,
                                                  const juce::Drawable*, const juce::Colour* textColour)
{
    g.setFont (getPopupMenuFont());

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto centreY = y + h / 2;

    // A separator row ends here, so it never gets a highlight, tick or text.
    if (isSeparator)
    {
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x80));
        g.fillRect (x + 4, centreY, w - 8, 1);
        return;
    }

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (area);
    }

    if (isTicked)
    {
        // The tick is laid out in shares of the row height: in a 20-pixel row it runs from x + 10
        // to x + 16, clear of the text that starts at x + 24.
        const auto fh = (float) h;
        const auto left = (float) x, cy = (float) centreY;
        juce::Path tick;
        tick.startNewSubPath (left + 0.5f * fh, cy);
        tick.lineTo (left + 0.62f * fh, cy + 0.15f * fh);
        tick.lineTo (left + 0.8f * fh, cy - 0.15f * fh);
        g.setColour (juce::Colour (0xff000000));
        g.strokePath (tick, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Inactive entries are drawn like active ones: every choice can be picked.
    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    // This colour also fills the submenu arrow below.
    g.setColour (colour);
    // The same room is kept on both sides, for the tick and for the arrow: a row 100 by 20 gives
    // text from 24 to 76. In a very narrow row the width stops at zero instead of going negative.
    g.drawText (text, juce::Rectangle<int> (x + h + 4, y, juce::jmax (0, w - 2 * h - 8), h),
                juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        const auto right = (float) (x + w), cy = (float) centreY;
        juce::Path arrow;
        arrow.addTriangle (right - 10.0f, cy - 4.0f, right - 10.0f, cy + 4.0f, right - 5.0f, cy);
        g.fillPath (arrow);
    }
}

juce::Font PopupDropdownLookAndFeel::getPopupMenuFont()
{
    // At scale 0.5 the design height gives 7 pixels, so the floor of 11 applies.
    return juce::Font (MenuText::height (textHeight, scale));
}

void PopupDropdownLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                          int& idealWidth, int& idealHeight)
{
    // Measured from the font that drawPopupMenuItem uses: at scale 2 the text is 28 pixels high
    // and asks for a row of 42, unless the standard row is taller.
    const auto rowHeight = MenuText::rowHeight (getPopupMenuFont().getHeight(), standardMenuItemHeight);
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, rowHeight, idealWidth, idealHeight);
}

int PopupDropdownLookAndFeel::getPopupMenuBorderSize()
{
    // Matches the one-pixel frame of drawPopupMenuBackground, so the rows do not paint over it.
    return 1;
}

void PopupDropdownLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                             juce::ComboBox& box)
{
    // The inset leaves room for the outline, whose one-pixel stroke is centred on this edge and so
    // reaches half a pixel outside it.
    const juce::Rectangle<float> frame { 1.0f, 1.0f, (float) juce::jmax (0, box.getWidth() - 2),
                                         (float) juce::jmax (0, box.getHeight() - 2) };
    // The box's own colours, when set, win over this look-and-feel's.
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (frame, 2.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (frame, 2.0f, 1.0f);

    const auto w = (float) width, h = (float) height;
    juce::Path arrow;
    // The arrow follows the box height and ignores the button area passed in: at height 20 it
    // spans w - 9 to w - 3, with its tip down at y = 12. It keeps the outline colour set above.
    arrow.addTriangle (w - 0.45f * h, 0.4f * h, w - 0.3f * h, 0.6f * h, w - 0.15f * h, 0.4f * h);
    g.fillPath (arrow);
}

juce::Font PopupDropdownLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    // There is no floor here: at scale 0.5 the box text is 7 pixels high while its list stays at
    // 11.
    return juce::Font (textHeight * scale);
}
