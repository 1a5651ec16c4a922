/*
 * Simulates a user's mouse and keyboard by asking the X server to generate input events. Entry
 * points share one lazily opened connection and return false when it is unavailable. Clicks build
 * on pointer movement, while key presses, select-all and typing go through one helper that sends
 * the key down and up. Text is first decoded into code points, then each is mapped to a key and an
 * optional Shift before it is sent. Each step ends by syncing with the server, so events are
 * processed in the order they were requested.
 */
#include "InputEvents.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tamborel::x11
{
namespace
{
/** One connection for the whole process, opened on first use; XTEST must be
    there for input to count as the user's. */
Display* inputDisplay()
{
    // The result of the first call is kept, null included, so a failed attempt is not repeated.
    // DISPLAY must therefore name the server before any function here is first used.
    static Display* const display = []() -> Display* {
        auto* opened = XOpenDisplay (nullptr);
        if (opened == nullptr)
            return nullptr;
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (! XTestQueryExtension (opened, &eventBase, &errorBase, &major, &minor))
        {
            XCloseDisplay (opened);
            return nullptr;
        }
        return opened;
    }();
    return display;
}

// Shift goes down before the key and comes up after it, so both key events happen while it is
// held. The final sync waits until the server has processed them.
void pressAndRelease (Display* display, KeyCode key, bool withShift)
{
    const auto shift = XKeysymToKeycode (display, XK_Shift_L);
    if (withShift)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);
    XTestFakeKeyEvent (display, key, True, CurrentTime);
    XTestFakeKeyEvent (display, key, False, CurrentTime);
    if (withShift)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);
    XSync (display, False);
}

/** The Unicode code points of UTF-8 text; malformed bytes become 0xFFFD. */
std::u32string decodeUtf8 (const std::string& utf8)
{
    std::u32string text;
    for (size_t i = 0; i < utf8.size();)
    {
        const auto lead = (unsigned char) utf8[i];
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        // A stray continuation byte or a sequence cut short by the end of the text consumes one
        // byte, then decoding resumes at the next. E2 82 at the very end thus yields two 0xFFFD.
        if (length == 0 || i + (size_t) length > utf8.size())
        {
            text.push_back (0xFFFD);
            ++i;
            continue;
        }
        // The shifted mask drops the length bits of the lead byte. For C3 A9 the length is 2, the
        // mask 0x1F leaves 3, and (3 << 6) | 0x29 gives 0xE9.
        char32_t codePoint = length == 1 ? lead : (lead & (0x7F >> length));
        for (int k = 1; k < length; ++k)
            codePoint = (codePoint << 6) | ((unsigned char) utf8[i + (size_t) k] & 0x3F);
        text.push_back (codePoint);
        i += (size_t) length;
    }
    return text;
}

/** The key that types a code point, and whether it needs Shift; 0 when none does. */
KeyCode keyFor (Display* display, char32_t codePoint, bool& withShift)
{
    // Latin-1 keysyms equal their code points; anything else takes the
    // Unicode keysym range, which a plain layout rarely maps.
    const KeySym symbol = codePoint == U'\n' ? XK_Return
                        : codePoint == U'\t' ? XK_Tab
                        : codePoint < 0x100  ? (KeySym) codePoint
                                             : (KeySym) (0x01000000 | codePoint);
    // U+20AC, for example, is looked up as keysym 0x010020AC. On a 0 result withShift keeps the
    // value the caller gave it.
    const auto key = XKeysymToKeycode (display, symbol);
    if (key == 0)
        return 0;
    // Level 0 is the plain key and level 1 the shifted one. Where one key carries both a and A,
    // 'a' matches level 0 and needs no Shift, while 'A' matches only level 1 and does.
    withShift = XkbKeycodeToKeysym (display, key, 0, 0) != symbol && XkbKeycodeToKeysym (display, key, 0, 1) == symbol;
    return key;
}
} // namespace

bool movePointerTo (unsigned long window, int x, int y)
{
    auto* display = inputDisplay();
    if (display == nullptr || window == 0)
        return false;

    int rootX = 0, rootY = 0;
    Window child = 0;
    const auto root = DefaultRootWindow (display);
    // Fake motion takes root coordinates, so the window's offset is added: (10, 20) in a window at
    // (100, 50) becomes (110, 70).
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
    // Not null here, since the move just succeeded on the same connection.
    auto* display = inputDisplay();
    XTestFakeButtonEvent (display, Button1, True, CurrentTime);
    XSync (display, False);
    XTestFakeButtonEvent (display, Button1, False, CurrentTime);
    XSync (display, False);
    return true;
}

bool pressKey (const std::string& keysymName)
{
    auto* display = inputDisplay();
    const auto symbol = XStringToKeysym (keysymName.c_str());
    if (display == nullptr || symbol == NoSymbol)
        return false;
    const auto key = XKeysymToKeycode (display, symbol);
    if (key == 0)
        return false;
    pressAndRelease (display, key, false);
    return true;
}

bool selectAll()
{
    auto* display = inputDisplay();
    if (display == nullptr)
        return false;
    const auto control = XKeysymToKeycode (display, XK_Control_L);
    XTestFakeKeyEvent (display, control, True, CurrentTime);
    // Sent between Control's press and release, so the server sees the key with Control held.
    pressAndRelease (display, XKeysymToKeycode (display, XK_a), false);
    XTestFakeKeyEvent (display, control, False, CurrentTime);
    XSync (display, False);
    return true;
}

bool typeText (const std::string& utf8, std::string& error)
{
    auto* display = inputDisplay();
    if (display == nullptr)
    {
        error = "the X server offers no XTEST extension";
        return false;
    }
    // Keys go out as the text is walked, so characters before an unmappable one have already been
    // typed when this returns false.
    for (const auto codePoint : decodeUtf8 (utf8))
    {
        bool withShift = false;
        const auto key = keyFor (display, codePoint, withShift);
        if (key == 0)
        {
            error = "the keyboard layout has no key for U+" + std::to_string ((unsigned long) codePoint);
            return false;
        }
        pressAndRelease (display, key, withShift);
    }
    return true;
}
} // namespace tamborel::x11
