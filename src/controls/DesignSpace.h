#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>

/** The 800 x 600 design space scaled to fit a window and centred in it: the
    one mapping from design units to pixels, shared by the main window and
    both popups so that what each draws lines up with the artwork under it at
    every window shape.

    Lengths scale in 32-bit float and round to the nearest pixel with ties to
    even (roundToInt), so 12.5 becomes 12 and 3.5 becomes 4: every size from
    400 x 300 to 1600 x 1200 gets the same pixel layout every time. */
struct DesignSpace
{
    static constexpr float designWidth = 800.0f;
    static constexpr float designHeight = 600.0f;

    float scale = 1.0f;
    int offsetX = 0, offsetY = 0;
    int width = 800, height = 600;

    static DesignSpace forWindow (int windowWidth, int windowHeight)
    {
        DesignSpace space;
        space.scale = std::min ((float) windowWidth / designWidth, (float) windowHeight / designHeight);
        space.width = space.length (designWidth);
        space.height = space.length (designHeight);
        space.offsetX = (windowWidth - space.width) / 2;
        space.offsetY = (windowHeight - space.height) / 2;
        return space;
    }

    int length (float designUnits) const { return juce::roundToInt (designUnits * scale); }

    /** A rectangle in design units. */
    struct Rect
    {
        float x, y, width, height;
    };

    /** A design rectangle (anything with x, y, width and height in design units) in window pixels. */
    template <typename DesignRect>
    juce::Rectangle<int> place (const DesignRect& r) const
    {
        return { offsetX + length (r.x), offsetY + length (r.y), length (r.width), length (r.height) };
    }

    juce::Rectangle<int> place (const Rect& r) const { return place<Rect> (r); }

    juce::Rectangle<int> bounds() const { return { offsetX, offsetY, width, height }; }
};
