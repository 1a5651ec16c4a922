#pragma once

// Pictures of windows on an X server, for hosts and tests that must see what a
// plug-in drew in its own native window (a hosted editor embeds one, so the
// host's own component snapshot cannot show it). Plain Xlib, no framework.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamborel::x11
{
/** A picture as 0xAARRGGBB words, row by row. */
struct Picture
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;

    bool empty() const noexcept { return width <= 0 || height <= 0; }
    bool operator== (const Picture& other) const { return width == other.width && height == other.height && argb == other.argb; }
};

/** Makes sure DISPLAY names an X server: when it names none, starts a
    private Xvfb (ended with the process) and points DISPLAY at it. False
    when that fails. Call before anything opens a window. */
bool ensureServer();

/** Interns the window manager's atoms on the X server and keeps a connection
    open so the server never resets and forgets them. A bare server (Xvfb
    with no window manager) does not know them, and the framework's window
    code passes the None it gets back to the server, which ends the process.
    False when no X server can be reached. */
bool prepareServer();

/** The window's pixels as the screen shows them, child windows (a hosted
    plug-in's editor) included. Empty when the window is not viewable. */
Picture captureWindow (unsigned long window);

/** The first window near the root whose title or class is `name`; 0 when
    there is none. */
unsigned long findWindowNamed (const std::string& name);

/** The windows shown straight on the screen (the root's viewable children),
    bottom to top: a new one among them is a menu or dialog a program just
    opened. */
std::vector<unsigned long> shownTopLevelWindows();
/** Waits on the server's window events until a window near the root is
    named `name`, and returns it; 0 once `timeoutMs` has passed, or sooner
    when `keepWaiting` says no (say, the program that would open it ended). */
unsigned long waitForWindowNamed (const std::string& name, int timeoutMs, const std::function<bool()>& keepWaiting);

/** Waits on the server's reports of drawing until a picture of the window
    near the root named `name` is `wanted`, and returns the last picture
    taken; follows the name to a new window when the program remakes its
    window, and gives up as waitForWindowNamed does. */
Picture waitForPicture (const std::string& name, int timeoutMs, const std::function<bool (const Picture&)>& wanted,
                        const std::function<bool()>& keepWaiting);

/** The size of the innermost window shown in `window`: going down through
    the largest shown child that draws at each level (a hosted plug-in's
    own window sits in the window the host embeds it in). {0, 0} when the
    window is not shown. */
struct Size
{
    int width = 0, height = 0;
    bool operator== (const Size& other) const noexcept { return width == other.width && height == other.height; }
};
Size innermostSize (unsigned long window);

/** Whether the keyboard focus is on `window` or a window inside it. */
bool holdsInputFocus (unsigned long window);

/** Moves the pointer to the bottom-right corner of the screen, away from any
    window a picture is taken of, so no hover state shows in it. */
void parkPointer();

/** Tells the window and every window inside it (a hosted plug-in's editor)
    that all of it needs drawing again, as uncovering it would. A program
    then redraws it whole, in one piece, whatever parts it redrew on their
    own before: pictures taken afterwards no longer depend on which small
    areas happened to be redrawn last. */
void redrawWhole (unsigned long window);
} // namespace tamborel::x11
