#pragma once

// Where the description popup's controls lie, in design units (800 x 600)
// from the popup's own top-left corner. They meet the artwork's panel when
// the popup is 4:3, as the window is at its default size. Also read by the
// render host, which clicks and types into a hosted window from outside.
namespace AiGenPopupLayout
{
struct DesignRect
{
    float x, y, width, height;
};

constexpr float designWidth = 800.0f, designHeight = 600.0f;

constexpr DesignRect closeButton { 600, 125, 25, 25 };
constexpr DesignRect descriptionEditor { 175, 180, 450, 150 };
constexpr DesignRect generateButton { 340, 345, 120, 30 };
constexpr DesignRect resultLabel { 175, 385, 450, 100 };
constexpr DesignRect statusLabel { 250, 350, 300, 30 };

/** The popup's scale at a size: the smaller of the two ratios, in single precision. */
constexpr float scaleFor (int width, int height)
{
    const auto byWidth = (float) width / designWidth, byHeight = (float) height / designHeight;
    return byWidth < byHeight ? byWidth : byHeight;
}

/** A design length in pixels: scaled in single precision, truncated toward zero. */
constexpr int pixels (float designUnits, float scale)
{
    return (int) (designUnits * scale);
}
} // namespace AiGenPopupLayout
