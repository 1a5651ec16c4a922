#pragma once

// The X server's pointer driven as a user's mouse drives it (through the
// XTEST extension), for hosts that must work a plug-in's own window: its
// controls live in another binary, so only real input reaches them.

namespace tamborel::x11
{
/** Moves the pointer to (x, y) in the window's coordinates. False when no X
    server or no XTEST extension is at hand. */
bool movePointerTo (unsigned long window, int x, int y);

/** Moves there and presses and releases the left button. */
bool clickAt (unsigned long window, int x, int y);
} // namespace tamborel::x11
