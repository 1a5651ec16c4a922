#pragma once

// A user's mouse and keyboard on an X server, through the XTEST extension:
// the server delivers the events to whichever window is under the pointer
// or holds the focus, exactly as it does for real devices, so a hosted
// plug-in's own window receives them. Plain Xlib, no framework.

#include <string>

namespace tamborel::x11
{
/** Moves the pointer to a position on the screen and clicks the left button
    there. False when the server has no XTEST extension. */
bool clickAt (int screenX, int screenY);

/** Control+A, as a user selects all text in a focused text box. */
bool selectAll();

/** Types UTF-8 text key by key, with Shift where the keyboard layout needs
    it; a line feed presses Return. False with `error` naming the first
    character the layout has no key for (nothing after it is typed). */
bool typeText (const std::string& utf8, std::string& error);
} // namespace tamborel::x11
