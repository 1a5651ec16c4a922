#pragma once

// A user's mouse and keyboard on an X server, through the XTEST extension:
// the server delivers the events to whichever window is under the pointer
// or holds the focus, exactly as it does for real devices, so a hosted
// plug-in's own window (its controls live in another binary) receives them.
// Plain Xlib, no framework.

#include <string>

namespace tamborel::x11
{
/** Moves the pointer to (x, y) in the window's coordinates. False when no X
    server or no XTEST extension is at hand. */
bool movePointerTo (unsigned long window, int x, int y);

/** Moves there and presses and releases the left button. */
bool clickAt (unsigned long window, int x, int y);

/** Presses and releases the key an X keysym name ("Down", "Return")
    names, as the window holding the focus sees it. False when the name or
    the keyboard layout has no such key. */
bool pressKey (const std::string& keysymName);

/** Control+A, as a user selects all text in a focused text box. */
bool selectAll();

/** Types UTF-8 text key by key, with Shift where the keyboard layout needs
    it; a line feed presses Return. False with `error` naming the first
    character the layout has no key for (nothing after it is typed). */
bool typeText (const std::string& utf8, std::string& error);
} // namespace tamborel::x11
