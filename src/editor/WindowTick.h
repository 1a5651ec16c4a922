#pragma once

// The period of the main window's refresh tick. Its timer feeds the meters
// and the progress bars and counts transient messages down, so the parts of
// the window count how long a message stays in these ticks.
namespace WindowTick
{
inline constexpr int periodMs = 16;
} // namespace WindowTick
