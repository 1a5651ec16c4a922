#pragma once

#include "controls/DesignSpace.h"

// Where the description popup's controls lie, in design units: placed through
// the window's centred design rectangle, they meet the artwork's panel at
// every window shape. Also read by the render host, which clicks and types
// into a hosted window from outside.
namespace AiGenPopupLayout
{
using DesignRect = DesignSpace::Rect;

constexpr DesignRect closeButton { 600, 125, 25, 25 };
constexpr DesignRect descriptionEditor { 175, 180, 450, 150 };
constexpr DesignRect generateButton { 340, 345, 120, 30 };
constexpr DesignRect resultLabel { 175, 385, 450, 100 };
constexpr DesignRect statusLabel { 250, 350, 300, 30 };
} // namespace AiGenPopupLayout
