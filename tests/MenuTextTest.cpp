// Menus and the description popup's button at the window's extreme sizes:
// the preset list, the burger menu and the module popup's choice lists open in
// windows of their own, so their text must stay readable in the smallest
// plug-in window and fit its rows in the largest; the Generate caption grows
// with the popup's other text.

#include "controls/lookandfeel/PopupDropdownLookAndFeel.h"
#include "controls/lookandfeel/PresetDropdownLookAndFeel.h"
#include "support/ControlsHarness.h"
#include "support/EditorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tamborel::test;

namespace
{
class MenuText : public testing::Test
{
protected:
    // Text is measured and drawn before any window opens: the display must
    // be ready before the framework first reaches for it.
    static void SetUpTestSuite() { ensureDisplay(); }
};

/** Where a drawn line of text has ink, top to bottom. */
struct Ink
{
    int top = -1, bottom = -1;
    int height() const { return top < 0 ? 0 : bottom - top + 1; }
};

Ink inkRowsOf (const juce::Image& image)
{
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < 0.5f)
            {
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
                break;
            }
    return ink;
}

/** The lines of text of a menu picture, inside its border: rows of ink,
    with the blank rows inside one line's glyphs (2 at most) bridged. */
std::vector<Ink> textLinesOf (const juce::Image& picture)
{
    constexpr int bridgedGap = 2;
    std::vector<Ink> lines;
    for (int y = 2; y < picture.getHeight() - 2; ++y)
    {
        bool inked = false;
        for (int x = 6; x < picture.getWidth() - 6 && ! inked; ++x)
            inked = picture.getPixelAt (x, y).getPerceivedBrightness() < 0.4f;
        if (! inked)
            continue;
        if (lines.empty() || y - lines.back().bottom > bridgedGap + 1)
            lines.push_back ({ y, y });
        lines.back().bottom = y;
    }
    return lines;
}

int median (std::vector<int> values)
{
    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    return values[values.size() / 2];
}

/** One menu row as the framework sizes and draws it: the look-and-feel's
    ideal size for the row height the menu asks for, then the item. */
juce::Image drawnRow (juce::LookAndFeel& looks, int askedRowHeight, const juce::String& text)
{
    int width = 0, height = 0;
    looks.getIdealPopupMenuItemSize (text, false, askedRowHeight, width, height);
    juce::Image image (juce::Image::RGB, 240, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    looks.drawPopupMenuItem (g, image.getBounds(), false, true, false, false, false, text, {}, nullptr, nullptr);
    return image;
}
} // namespace

TEST_F (MenuText, ListsKeepReadableTextInRowsThatHoldItAtEverySize)
{
    PresetDropdownLookAndFeel presetLooks;
    PopupDropdownLookAndFeel choiceLooks;
    struct Case
    {
        const char* menu;
        juce::LookAndFeel_V4& looks;
        float& scale;
        float windowScale;
        int askedRowHeight; // what the menu's owner asks for at that size
    };
    const Case cases[] {
        { "preset list", presetLooks, presetLooks.scale, 0.5f, 12 },    // the box's height
        { "preset list", presetLooks, presetLooks.scale, 2.0f, 50 },
        { "burger menu", presetLooks, presetLooks.scale, 0.5f, 25 },    // a fixed row height
        { "burger menu", presetLooks, presetLooks.scale, 2.0f, 25 },
        { "choice list", choiceLooks, choiceLooks.scale, 0.5f, 15 },
        { "choice list", choiceLooks, choiceLooks.scale, 2.0f, 60 },
    };
    constexpr float readableText = 11.0f;
    constexpr int inkMargin = 2; // clear pixels above and below a name, at the least

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.menu) + " at scale " + juce::String (c.windowScale));
        c.scale = c.windowScale;
        const auto textHeight = c.looks.getPopupMenuFont().getHeight();
        EXPECT_GE (textHeight, readableText);

        int width = 0, rowHeight = 0;
        c.looks.getIdealPopupMenuItemSize ("Hg", false, c.askedRowHeight, width, rowHeight);
        EXPECT_GE ((float) rowHeight, textHeight + 2.0f * inkMargin);

        // What is drawn: capitals and descenders as tall as the font says,
        // clear of both edges of the row.
        const auto row = drawnRow (c.looks, c.askedRowHeight, "Heavy Glitch");
        const auto ink = inkRowsOf (row);
        EXPECT_GE ((float) ink.height(), 0.7f * readableText) << "text too small to read";
        EXPECT_GE (ink.top, inkMargin) << "text touches the row above";
        EXPECT_LT (ink.bottom, row.getHeight() - inkMargin) << "text touches the row below";
    }
}

TEST_F (MenuText, TheGenerateCaptionGrowsWithThePopupsOtherText)
{
    std::vector<float> captionToDescription;
    for (const auto size : { juce::Point<int> (400, 300), juce::Point<int> (1600, 1200) })
    {
        SCOPED_TRACE (size.toString());
        TamborelAudioProcessor processor;
        OpenEditor editor (processor, size.x, size.y);
        auto& popup = editor->getAiGenPopup();
        clickOn (editor->getAiGenButton());
        auto& button = popup.generateButton;
        const auto caption = button.getLookAndFeel().getTextButtonFont (button, button.getHeight()).getHeight();
        captionToDescription.push_back (caption / popup.descriptionEditor.getFont().getHeight());
        snapshot (*editor, "generator-popup-" + juce::String (size.x) + "x" + juce::String (size.y));
    }
    EXPECT_NEAR (captionToDescription[0], captionToDescription[1], 0.01f);
}

TEST_F (MenuText, OpenMenusPictured)
{
    // Both menus open in their windows, pictured for the eye; the lines of
    // names stand clear of each other.
    for (const auto size : { juce::Point<int> (400, 300), juce::Point<int> (1600, 1200) })
        for (const juce::String menu : { "burger-menu", "preset-list" })
        {
            SCOPED_TRACE (menu + " at " + size.toString());
            TamborelAudioProcessor processor;
            OpenEditor editor (processor, size.x, size.y);
            // A menu stays open only while its application has the focus, which no window manager gives here.
            editor->toFront (true);
            if (menu == "burger-menu")
                clickOn (editor->getPresetBar().getBurgerMenuButton());
            else
                clickOn (editor->getPresetBar().getPresetComboBox());
            juce::Component* menuWindow = nullptr;
            const auto menuShows = [&]
            {
                auto& desktop = juce::Desktop::getInstance();
                for (int i = 0; i < desktop.getNumComponents(); ++i)
                    if (auto* window = desktop.getComponent (i); window != &*editor && window->isShowing())
                        menuWindow = window;
                return menuWindow != nullptr;
            };
            pumpMessagesUntil (menuShows);
            ASSERT_NE (menuWindow, nullptr);

            const auto picture = snapshot (*menuWindow, menu + "-" + juce::String (size.x) + "x" + juce::String (size.y));
            const auto lines = textLinesOf (picture);
            ASSERT_GE (lines.size(), 3u);
            std::vector<int> pitches, heights;
            for (size_t i = 0; i < lines.size(); ++i)
            {
                heights.push_back (lines[i].height());
                if (i > 0)
                    pitches.push_back (lines[i].top - lines[i - 1].top);
            }
            EXPECT_GE (median (heights), 7) << "names too small to read";
            EXPECT_GE (median (pitches) - median (heights), 4) << "lines of names nearly touch";
            juce::PopupMenu::dismissAllActiveMenus();
            pumpPostedMessages();
        }
}
