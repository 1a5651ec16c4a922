#pragma once

// Pixel probes on a picture of the main window: every control must lie over
// the element the artwork draws for it (dark knob discs, tracks and meter
// slots, icons under the click areas) and the ground between must be light.
// Shared by the window tests (component snapshots) and the host tests
// (pictures of a hosted plug-in's window).

#include "controls/DesignSpace.h"
#include "editor/EditorLayout.h"

#include <juce_graphics/juce_graphics.h>

namespace tamborel::test
{
inline float brightnessOf (const juce::Image& image, juce::Point<int> position)
{
    return image.getPixelAt (position.x, position.y).getPerceivedBrightness();
}

/** Share of the pixels in `area` darker than 0.35. */
inline float darkShareOf (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    int dark = 0, total = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x, ++total)
            if (image.getPixelAt (x, y).getPerceivedBrightness() < 0.35f)
                ++dark;
    return total > 0 ? (float) dark / (float) total : 0.0f;
}

/** How many pixels in `area` are brighter than 0.8. */
inline int lightPixelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    int light = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > 0.8f)
                ++light;
    return light;
}

/** What is wrong with the picture, one line per failed probe; empty when
    every probe holds. Expects the controls at rest: progress 0, silent
    meters, no value label showing. */
inline juce::StringArray windowPixelFaults (const juce::Image& picture)
{
    using namespace EditorLayout;
    const auto space = DesignSpace::forWindow (picture.getWidth(), picture.getHeight());
    juce::StringArray faults;

    const auto expectShare = [&] (const char* element, const DesignRect& rect, float lowest, float highest)
    {
        const auto share = darkShareOf (picture, space.place (rect));
        if (share < lowest || share > highest)
            faults.add (juce::String (element) + ": dark share " + juce::String (share, 2) + " outside "
                        + juce::String (lowest, 2) + ".." + juce::String (highest, 2));
    };
    const auto expectBrightness = [&] (const char* element, float designX, float designY, bool dark)
    {
        const juce::Point<int> point { space.offsetX + space.length (designX), space.offsetY + space.length (designY) };
        const auto brightness = brightnessOf (picture, point);
        if (dark ? brightness > 0.35f : brightness < 0.85f)
            faults.add (juce::String (element) + ": brightness " + juce::String (brightness, 2) + " at "
                        + point.toString() + (dark ? ", expected dark" : ", expected light"));
    };

    // A knob or slider draws its light pointer, arc or thumb on its dark element.
    const auto expectControlDrawn = [&] (const char* element, const DesignRect& rect)
    {
        if (lightPixelsIn (picture, space.place (rect)) < 4)
            faults.add (juce::String (element) + ": nothing light drawn over the dark element");
    };

    // Below the time label, inside the large disc.
    for (const auto& [name, knob] : { std::pair { "stutter knob disc", stutterTimeKnob }, std::pair { "refresh knob disc", refreshTimeKnob } })
        expectBrightness (name, knob.centreX(), knob.centreY() + 0.3f * knob.height, true);

    for (int slot = 0; slot < 3; ++slot)
    {
        expectShare ("main knob disc", moduleMainKnobs[slot], 0.4f, 1.0f);
        expectShare ("mix knob disc", moduleMixKnobs[slot], 0.4f, 1.0f);
        expectShare ("gear mark", gearButtons[slot], 0.01f, 0.85f);
        expectControlDrawn ("main knob", moduleMainKnobs[slot]);
        expectControlDrawn ("mix knob", moduleMixKnobs[slot]);
    }
    expectControlDrawn ("stutter knob", stutterTimeKnob);
    expectControlDrawn ("refresh knob", refreshTimeKnob);
    expectControlDrawn ("input slider", inputSlider);
    expectControlDrawn ("mix slider", mixSlider);
    expectControlDrawn ("output slider", outputSlider);

    expectShare ("input track", inputSlider, 0.5f, 1.0f);
    expectShare ("mix track", mixSlider, 0.5f, 1.0f);
    expectShare ("output track", outputSlider, 0.5f, 1.0f);
    expectShare ("slice progress track", stutterProgressBar, 0.7f, 1.0f);
    expectShare ("refresh progress track", refreshProgressBar, 0.7f, 1.0f);
    expectShare ("input meter slot", inputMeterLeft, 0.5f, 1.0f);
    expectShare ("output meter slot", outputMeterLeft, 0.5f, 1.0f);

    for (const auto& [name, icon] : { std::pair { "burger icon", burgerMenuButton }, std::pair { "save icon", presetSaveButton },
                                      std::pair { "previous preset arrow", prevPresetButton }, std::pair { "next preset arrow", nextPresetButton },
                                      std::pair { "previous page arrow", prevPageButton }, std::pair { "next page arrow", nextPageButton },
                                      std::pair { "robot icon", aiGenButton }, std::pair { "snowflake icon", freezeButton } })
        expectShare (name, icon, 0.01f, 0.85f);

    // Panel ground between the elements.
    expectBrightness ("panel ground, centre", 400.0f, 300.0f, false);
    expectBrightness ("panel ground, left", 100.0f, 380.0f, false);
    expectBrightness ("panel ground, right", 700.0f, 380.0f, false);

    return faults;
}
} // namespace tamborel::test
