#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tamborel::x11
{
namespace
{
Display* connection()
{
    // One connection for the process's life: closing the last client of a
    // bare server resets it, and the interned atoms would go with it.
    static Display* const display = XOpenDisplay (nullptr);
    return display;
}

int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

/** A private Xvfb that lives as long as the process. */
class PrivateServer
{
public:
    PrivateServer()
    {
        // Not the lowest free number, which Xvfb would pick by itself: the
        // framework connects a process whose DISPLAY is unset to :0.0, and a
        // tool run beside this one (a build step, an offline render) would
        // then lose its connection when this server ends. Numbers are tried
        // from one this process's ID spreads out, so that servers started at
        // once seldom ask for the same; a number in use makes Xvfb stop, and
        // the next is tried.
        constexpr int firstNumber = 400, spread = 500, attempts = 20;
        const auto start = firstNumber + (int) (getpid() % spread);
        for (int attempt = 0; attempt < attempts; ++attempt)
            if (startOn (start + attempt))
                return;
    }

    ~PrivateServer()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    PrivateServer (const PrivateServer&) = delete;
    PrivateServer& operator= (const PrivateServer&) = delete;

private:
    /** Starts Xvfb on display `number`; false, and nothing left running,
        when it does not take clients there. */
    bool startOn (int number)
    {
        int displayPipe[2];
        if (pipe (displayPipe) != 0)
            return false;

        const auto display = ":" + std::to_string (number);
        const auto fd = std::to_string (displayPipe[1]);
        const char* arguments[] = { "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1920x1280x24", "-nolisten", "tcp", nullptr };
        if (posix_spawnp (&pid, "Xvfb", nullptr, nullptr, const_cast<char**> (arguments), environ) != 0)
            pid = -1;
        close (displayPipe[1]);

        // Xvfb writes the display number once it takes clients; it closes
        // the pipe unwritten when it stops.
        std::string written;
        char c = 0;
        while (pid > 0 && read (displayPipe[0], &c, 1) == 1 && c != '\n')
            written += c;
        close (displayPipe[0]);

        if (written.empty())
        {
            if (pid > 0)
                waitpid (pid, nullptr, 0);
            pid = -1;
            return false;
        }
        setenv ("DISPLAY", (":" + written).c_str(), 1);
        return true;
    }

    pid_t pid = -1;
};

bool isNamed (Display* display, Window window, const std::string& name)
{
    // The framework writes the title as UTF-8 text, which XFetchName does not
    // read; the class hint carries the application's name as plain text.
    XTextProperty property {};
    if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
    {
        char** list = nullptr;
        int count = 0;
        bool matches = false;
        if (Xutf8TextPropertyToTextList (display, &property, &list, &count) >= Success && list != nullptr)
        {
            matches = count > 0 && name == list[0];
            XFreeStringList (list);
        }
        XFree (property.value);
        if (matches)
            return true;
    }

    XClassHint hint {};
    if (XGetClassHint (display, window, &hint) == 0)
        return false;
    const bool matches = (hint.res_name != nullptr && name == hint.res_name) || (hint.res_class != nullptr && name == hint.res_class);
    if (hint.res_name != nullptr)
        XFree (hint.res_name);
    if (hint.res_class != nullptr)
        XFree (hint.res_class);
    return matches;
}

unsigned long searchNamed (Display* display, Window window, const std::string& name, int depth)
{
    if (isNamed (display, window, name))
        return window;
    if (depth == 0)
        return 0;

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    unsigned long found = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = searchNamed (display, children[i], name, depth - 1);
        if (children != nullptr)
            XFree (children);
    }
    return found;
}

/** A connection of one wait's own, so the events it asks for queue nowhere else. */
struct EventConnection
{
    EventConnection() = default;
    EventConnection (const EventConnection&) = delete;
    EventConnection& operator= (const EventConnection&) = delete;

    ~EventConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* const display = XOpenDisplay (nullptr);
};

/** A window can go while a wait looks at it (the framework remakes its
    window as it sets it up): the errors that brings are expected, and the
    wait looks again, where the default handler would end the process. */
class ToleratedErrors
{
public:
    ToleratedErrors() : previous (XSetErrorHandler (tolerate)) {}
    ~ToleratedErrors() { XSetErrorHandler (previous); }
    ToleratedErrors (const ToleratedErrors&) = delete;
    ToleratedErrors& operator= (const ToleratedErrors&) = delete;

private:
    static int tolerate (Display*, XErrorEvent*) { return 0; }

    XErrorHandler previous;
};

/** A wait's end, and how often a quiet wait asks whether to go on: the
    server tells nothing of a program that ends without a window. */
class WaitBudget
{
public:
    WaitBudget (int timeoutMs, const std::function<bool()>& keepWaitingToUse)
        : end (std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs)), keepWaiting (keepWaitingToUse)
    {
    }

    bool spent() const { return millisecondsLeft() <= 0 || ! keepWaiting(); }

    /** Blocks until the server sends an event or the next check is due, and
        drops what it sent: the caller looks again either way. */
    void awaitEvent (Display* display) const
    {
        if (XPending (display) == 0)
        {
            pollfd server { ConnectionNumber (display), POLLIN, 0 };
            poll (&server, 1, std::min (millisecondsLeft(), quietCheckMs));
        }
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    }

private:
    static constexpr int quietCheckMs = 250;

    int millisecondsLeft() const
    {
        return (int) std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now()).count();
    }

    std::chrono::steady_clock::time_point end;
    const std::function<bool()>& keepWaiting;
};
} // namespace

bool ensureServer()
{
    const auto* display = std::getenv ("DISPLAY");
    if (display != nullptr && *display != 0)
        return true;

    static PrivateServer server;
    display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

bool prepareServer()
{
    auto* display = connection();
    if (display == nullptr)
        return false;

    for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE_SKIP_TASKBAR", "_MOTIF_WM_HINTS" })
        XInternAtom (display, name, False);
    XSync (display, False);
    return true;
}

Picture captureWindow (unsigned long window)
{
    Picture picture;
    auto* display = connection();
    if (display == nullptr || window == 0)
        return picture;

    XSync (display, False);
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return picture;

    auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return picture;

    const auto redShift = shiftOf (image->red_mask), greenShift = shiftOf (image->green_mask), blueShift = shiftOf (image->blue_mask);
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.argb.resize ((size_t) picture.width * (size_t) picture.height);
    // Pictures are taken again and again while a wait looks for a change:
    // the usual 32-bit layout is read straight from memory, which costs far
    // less than a call per pixel.
    const bool direct = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && std::endian::native == std::endian::little;
    for (int y = 0; y < picture.height; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*> (image->data + (std::ptrdiff_t) y * image->bytes_per_line);
        for (int x = 0; x < picture.width; ++x)
        {
            const auto pixel = direct ? (unsigned long) row[x] : XGetPixel (image, x, y);
            const auto red = (std::uint32_t) ((pixel & image->red_mask) >> redShift) & 0xff;
            const auto green = (std::uint32_t) ((pixel & image->green_mask) >> greenShift) & 0xff;
            const auto blue = (std::uint32_t) ((pixel & image->blue_mask) >> blueShift) & 0xff;
            picture.argb[(size_t) y * (size_t) picture.width + (size_t) x] = 0xff000000u | (red << 16) | (green << 8) | blue;
        }
    }
    XDestroyImage (image);
    return picture;
}

unsigned long findWindowNamed (const std::string& name)
{
    auto* display = connection();
    if (display == nullptr)
        return 0;
    XSync (display, False);
    return searchNamed (display, DefaultRootWindow (display), name, 3);
}

std::vector<unsigned long> shownTopLevelWindows()
{
    std::vector<unsigned long> shown;
    auto* display = connection();
    if (display == nullptr)
        return shown;
    XSync (display, False);

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return shown;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            shown.push_back (children[i]);
    }
    if (children != nullptr)
        XFree (children);
    return shown;
}

unsigned long waitForWindowNamed (const std::string& name, int timeoutMs, const std::function<bool()>& keepWaiting)
{
    const ToleratedErrors toleratedErrors;
    EventConnection events;
    if (events.display == nullptr)
        return 0;
    // Windows opened, shown or changed at the top: the framework names its
    // window before it shows it.
    XSelectInput (events.display, DefaultRootWindow (events.display), SubstructureNotifyMask);
    XSync (events.display, False);

    const WaitBudget budget (timeoutMs, keepWaiting);
    for (;;)
    {
        if (const auto window = findWindowNamed (name); window != 0)
            return window;
        if (budget.spent())
            return 0;
        budget.awaitEvent (events.display);
    }
}

Picture waitForPicture (const std::string& name, int timeoutMs, const std::function<bool (const Picture&)>& wanted,
                        const std::function<bool()>& keepWaiting)
{
    const ToleratedErrors toleratedErrors;
    EventConnection events;
    if (events.display == nullptr)
        return {};
    XSelectInput (events.display, DefaultRootWindow (events.display), SubstructureNotifyMask);
    // Reports the first drawing after each look, which re-arms it. A server
    // without the extension leaves the quiet checks alone to pace the looks.
    int damageEvents = 0, damageErrors = 0;
    const bool reportsDrawing = XDamageQueryExtension (events.display, &damageEvents, &damageErrors);
    unsigned long watched = 0;
    Damage damage = 0;

    const WaitBudget budget (timeoutMs, keepWaiting);
    Picture picture;
    for (;;)
    {
        if (const auto window = findWindowNamed (name); reportsDrawing && window != 0 && window != watched)
        {
            if (damage != 0)
                XDamageDestroy (events.display, damage);
            damage = XDamageCreate (events.display, window, XDamageReportNonEmpty);
            watched = window;
        }
        XSync (events.display, False);
        picture = captureWindow (watched != 0 ? watched : findWindowNamed (name));
        if (wanted (picture) || budget.spent())
            break;
        budget.awaitEvent (events.display);
        if (damage != 0)
            XDamageSubtract (events.display, damage, None, None);
    }
    if (damage != 0)
        XDamageDestroy (events.display, damage);
    XSync (events.display, False);
    return picture;
}

void redrawWhole (unsigned long window)
{
    auto* display = connection();
    if (display == nullptr || window == 0)
        return;

    std::vector<Window> pending { window };
    while (! pending.empty())
    {
        const auto current = pending.back();
        pending.pop_back();
        // A window's contents stay as they are; only the exposure is reported.
        // A window that only takes input has nothing to draw.
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, current, &attributes) != 0 && attributes.c_class == InputOutput)
            XClearArea (display, current, 0, 0, 0, 0, True);

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, current, &root, &parent, &children, &count) != 0)
            pending.insert (pending.end(), children, children + count);
        if (children != nullptr)
            XFree (children);
    }
    XSync (display, False);
}

Size innermostSize (unsigned long window)
{
    // A window may go while it is looked at.
    const ToleratedErrors toleratedErrors;
    auto* display = connection();
    if (display == nullptr || window == 0)
        return {};
    XSync (display, False);

    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    Size size { attributes.width, attributes.height };
    for (auto current = (Window) window;;)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, current, &root, &parent, &children, &count) == 0)
            break;
        Window largest = 0;
        Size largestSize;
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes child {};
            if (XGetWindowAttributes (display, children[i], &child) != 0 && child.map_state == IsViewable && child.c_class == InputOutput
                && child.width * child.height > largestSize.width * largestSize.height)
            {
                largest = children[i];
                largestSize = { child.width, child.height };
            }
        }
        if (children != nullptr)
            XFree (children);
        if (largest == 0)
            break;
        current = largest;
        size = largestSize;
    }
    return size;
}

bool holdsInputFocus (unsigned long window)
{
    const ToleratedErrors toleratedErrors;
    auto* display = connection();
    if (display == nullptr || window == 0)
        return false;
    XSync (display, False);

    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus (display, &focus, &revertTo);
    const auto rootWindow = DefaultRootWindow (display);
    while (focus != 0 && focus != PointerRoot && focus != rootWindow)
    {
        if (focus == (Window) window)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (display, focus, &root, &parent, &children, &count) == 0)
            return false;
        if (children != nullptr)
            XFree (children);
        focus = parent;
    }
    return false;
}

void parkPointer()
{
    auto* display = connection();
    if (display == nullptr)
        return;
    auto* screen = DefaultScreenOfDisplay (display);
    XWarpPointer (display, None, RootWindowOfScreen (screen), 0, 0, 0, 0, WidthOfScreen (screen) - 1, HeightOfScreen (screen) - 1);
    XSync (display, False);
}
} // namespace tamborel::x11
