#pragma once

#include <algorithm>
#include <cmath>

// Drop-down lists and menus open in windows of their own, at the screen's
// scale rather than the plug-in window's: their text keeps a readable floor
// in a small window, and their rows grow to hold it in a large one.
namespace MenuText
{
/** The smallest menu text, in pixels. */
constexpr float readableHeight = 11.0f;

/** Room a row keeps around its text, as a share of the text height. */
constexpr float rowToTextRatio = 1.5f;

/** The text height for a design height at a window scale. */
inline float height (float designHeight, float scale)
{
    return std::max (readableHeight, designHeight * scale);
}

/** The row the menu asked for, grown when the text would not fit in it. */
inline int rowHeight (float textHeight, int standardRowHeight)
{
    return std::max (standardRowHeight, (int) std::ceil (textHeight * rowToTextRatio));
}
} // namespace MenuText
