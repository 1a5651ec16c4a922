// Both popups in windows that are not 4:3: the main window centres its
// design rectangle, and each popup must draw and take clicks inside that same
// rectangle. A click on the cross the user sees closes the popup, and the
// popup looks exactly as in the 4:3 window of the same scale, moved by the
// margin.

#include "support/ControlsHarness.h"
#include "support/EditorHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace tamborel::test;

namespace
{
enum class Popup
{
    module,
    generator
};

juce::String nameOf (Popup popup)
{
    return popup == Popup::module ? "module-popup" : "generator-popup";
}

/** A window shape and the 4:3 window of the same scale. */
struct Shape
{
    int width, height;
    int fourThreeWidth, fourThreeHeight;

    juce::Point<int> margin() const { return { (width - fourThreeWidth) / 2, (height - fourThreeHeight) / 2 }; }
    juce::String name() const { return juce::String (width) + "x" + juce::String (height); }
};

const Shape shapes[] {
    { 1000, 600, 800, 600 },
    { 800, 800, 800, 600 },
    { 1600, 900, 1200, 900 },
};

juce::Component& popupIn (TamborelAudioProcessorEditor& editor, Popup popup)
{
    if (popup == Popup::module)
        return editor.getFxModulePopup();
    return editor.getAiGenPopup();
}

/** Opens the popup as the user does, then rests the pointer in the
    window's empty corner and hides the text caret, so that two pictures of
    it can be compared whatever the hover and the blink. */
void openPopup (TamborelAudioProcessorEditor& editor, Popup popup)
{
    if (popup == Popup::module)
        clickOn (editor.getModuleRow().getGearButton (0));
    else
        clickOn (editor.getAiGenButton());
    UserPointer (editor).moveAway();
    editor.getAiGenPopup().descriptionEditor.setCaretVisible (false);

    // The calls the opening posted (the range sliders' re-sync) run before
    // one posted after them.
    auto flushed = std::make_shared<bool> (false);
    juce::MessageManager::callAsync ([flushed] { *flushed = true; });
    ASSERT_TRUE (pumpMessagesUntil ([flushed] { return *flushed; }));
}

/** Where the popup's artwork draws its close cross, in design units: a
    generous area round it, clear of the title and every control. */
juce::Rectangle<float> crossSearchArea (Popup popup)
{
    if (popup == Popup::module)
        return { 590.0f, 146.0f, 36.0f, 36.0f };
    return { 595.0f, 120.0f, 36.0f, 36.0f };
}

/** The middle of the dark pixels in `area` of the picture: the cross as drawn. */
std::optional<juce::Point<int>> darkCentreIn (const juce::Image& picture, juce::Rectangle<int> area)
{
    juce::int64 sumX = 0, sumY = 0, count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (brightnessAt (picture, { x, y }) < 0.35f)
            {
                sumX += x;
                sumY += y;
                ++count;
            }
    if (count == 0)
        return std::nullopt;
    return juce::Point<int> ((int) (sumX / count), (int) (sumY / count));
}

/** The search area in window pixels, through the 4:3 scale and the margin. */
juce::Rectangle<int> inWindow (juce::Rectangle<float> design, const Shape& shape)
{
    const auto scale = (float) shape.fourThreeWidth / 800.0f;
    return (design * scale).getSmallestIntegerContainer() + shape.margin();
}

/** Where two pictures of one size differ: the count and the first place. */
struct Difference
{
    int pixels = 0;
    juce::Point<int> first;
};

bool nearlySame (juce::Colour a, juce::Colour b)
{
    // Edges drawn at another distance from the window's origin may shade
    // their anti-aliasing a level apart in single precision.
    constexpr int levels = 2;
    return std::abs (a.getRed() - b.getRed()) <= levels && std::abs (a.getGreen() - b.getGreen()) <= levels
           && std::abs (a.getBlue() - b.getBlue()) <= levels && std::abs (a.getAlpha() - b.getAlpha()) <= levels;
}

Difference differenceOf (const juce::Image& a, const juce::Image& b)
{
    Difference difference;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! nearlySame (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                if (difference.pixels++ == 0)
                    difference.first = { x, y };
    return difference;
}
} // namespace

TEST (PopupWindowShapes, AClickOnTheDrawnCrossClosesEitherPopup)
{
    for (const auto popup : { Popup::module, Popup::generator })
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (nameOf (popup) + " at " + shape.name());
            TamborelAudioProcessor processor;
            OpenEditor editor (processor, shape.width, shape.height);
            openPopup (*editor, popup);
            ASSERT_TRUE (popupIn (*editor, popup).isVisible());

            const auto picture = snapshot (*editor, nameOf (popup) + "-" + shape.name());
            const auto cross = darkCentreIn (picture, inWindow (crossSearchArea (popup), shape));
            ASSERT_TRUE (cross.has_value()) << "no cross drawn near the panel's top right corner";

            clickAt (*editor, *cross);
            EXPECT_FALSE (popupIn (*editor, popup).isVisible()) << "the click at " << cross->toString() << " missed the close button";
            EXPECT_TRUE (editor->getSlidersAndMeters().getInputSlider().isVisible());
        }
}

TEST (PopupWindowShapes, EitherPopupLooksAsAtFourToThreeMovedByTheMargin)
{
    for (const auto popup : { Popup::module, Popup::generator })
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (nameOf (popup) + " at " + shape.name());
            const auto pictureOf = [popup] (int width, int height)
            {
                TamborelAudioProcessor processor;
                OpenEditor editor (processor, width, height);
                openPopup (*editor, popup);
                return snapshotOf (*editor);
            };
            const auto fourThree = pictureOf (shape.fourThreeWidth, shape.fourThreeHeight);
            const auto wide = pictureOf (shape.width, shape.height);

            const auto designArea = fourThree.getBounds() + shape.margin();
            const auto moved = wide.getClippedImage (designArea);
            const auto difference = differenceOf (fourThree, moved);
            EXPECT_EQ (difference.pixels, 0) << "first at " << difference.first.toString() << " of the design rectangle";
        }
}
