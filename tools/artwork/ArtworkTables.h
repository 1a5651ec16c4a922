#pragma once

#include "editor/EditorLayout.h"

// What the artwork writes and where the popups put their controls: the data
// the drawings follow. The main window's rectangles come from the editor's
// own layout table; the popups place their controls from fixed design
// rectangles, repeated here only so their panels, titles and close marks
// fall under them.
namespace ArtworkTables
{
using EditorLayout::DesignRect;

struct ModuleCaption
{
    const char* title;       // the module's title, as the module popup names it
    const char* mainCaption; // short name of the module's main setting
};

// Module index order: three per page, page 1 first.
constexpr ModuleCaption modules[24] {
    { "GATE", "THRESH" },    { "SIDECHAIN", "VOL" },  { "FADE", "VOL" },
    { "LO PASS", "FREQ" },   { "HI PASS", "FREQ" },   { "PHONE", "PEAK" },
    { "SATURATE", "DRIVE" }, { "DISTORT", "DRIVE" },  { "EXCITE", "FREQ" },
    { "BITCRUSH", "BITS" },  { "LOFI", "DEGRADE" },   { "VINYL", "AGE" },
    { "VIBRATO", "RATE" },   { "TREMOLO", "SPEED" },  { "TAPESIM", "WOW" },
    { "CHORUS", "DEPTH" },   { "FLANGER", "DEPTH" },  { "PHASER", "DEPTH" },
    { "DEESS", "FREQ" },     { "DELAY", "TIME" },     { "REVERB", "TAIL" },
    { "SPREAD", "WIDTH" },   { "COMP", "THRESH" },    { "LIMITER", "THRESH" },
};

constexpr int pageCount = 8;
constexpr int modulesPerPage = 3;

// Module popup: a panel with the module's title and a close button at its
// top; rows of caption, control and value below, up to six of them.
namespace ModulePopup
{
    constexpr DesignRect panel { 162.0f, 134.0f, 476.0f, 275.0f };
    constexpr DesignRect closeButton { 600.0f, 150.0f, 25.0f, 25.0f };
    constexpr DesignRect title { 275.0f, 150.0f, 250.0f, 24.0f };
    constexpr float firstRowY = 190.0f;
    constexpr float rowStep = 35.0f;
    constexpr float rowHeight = 30.0f;
    constexpr int maxRows = 6;
    constexpr DesignRect captionColumn { 180.0f, firstRowY, 120.0f, rowStep * (maxRows - 1) + rowHeight };
    constexpr DesignRect controlColumn { 310.0f, firstRowY, 180.0f, rowStep * (maxRows - 1) + rowHeight };
    constexpr DesignRect valueColumn { 500.0f, firstRowY, 120.0f, rowStep * (maxRows - 1) + rowHeight };
} // namespace ModulePopup

// Description popup: a title, a text box, a Generate button with a status
// line over it, and the result text.
namespace GeneratorPopup
{
    constexpr DesignRect panel { 150.0f, 100.0f, 500.0f, 400.0f };
    constexpr DesignRect closeButton { 600.0f, 125.0f, 25.0f, 25.0f };
    constexpr float titleCentreY = 137.5f;
    constexpr DesignRect descriptionBox { 175.0f, 180.0f, 450.0f, 150.0f };
    constexpr DesignRect generateButton { 340.0f, 345.0f, 120.0f, 30.0f };
    constexpr DesignRect statusLine { 250.0f, 350.0f, 300.0f, 30.0f };
    constexpr DesignRect resultText { 175.0f, 385.0f, 450.0f, 100.0f };
} // namespace GeneratorPopup
} // namespace ArtworkTables
