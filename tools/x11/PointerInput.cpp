/*
 * Moves the X server's pointer and clicks its first button through simulated device events. A
 * click starts with a move, and both use one connection kept for the life of the process. Each
 * event is followed by a sync, so the server has handled it before the next is sent.
 */
#include "PointerInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tamborel::x11
{
namespace
{
Display* pointerConnection()
{
    // One connection for the process; XTEST must be there for input to count
    // as the user's.
    static Display* const display = []() -> Display*
    {
        auto* opened = XOpenDisplay (nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        // The extension can only be queried on an open connection; a failed open skips this and
        // returns null, which later calls get too.
        if (opened != nullptr && ! XTestQueryExtension (opened, &event, &error, &major, &minor))
        {
            XCloseDisplay (opened);
            return nullptr;
        }
        return opened;
    }();
    return display;
}
} // namespace

bool movePointerTo (unsigned long window, int x, int y)
{
    auto* display = pointerConnection();
    if (display == nullptr || window == 0)
        return false;

    int rootX = 0, rootY = 0;
    Window child = 0;
    const auto root = DefaultRootWindow (display);
    // Translates to root coordinates, which the motion event expects, and gives up before moving
    // anything if that fails.
    if (! XTranslateCoordinates (display, (Window) window, root, x, y, &rootX, &rootY, &child))
        return false;

    XTestFakeMotionEvent (display, DefaultScreen (display), rootX, rootY, CurrentTime);
    XSync (display, False);
    return true;
}

bool clickAt (unsigned long window, int x, int y)
{
    if (! movePointerTo (window, x, y))
        return false;
    auto* display = pointerConnection();
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    // The press is processed before the release is requested.
    XSync (display, False);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
    return true;
}
} // namespace tamborel::x11
