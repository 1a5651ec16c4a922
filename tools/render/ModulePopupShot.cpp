#include "ModulePopupShot.h"

#include "editor/DesignSpace.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace tamborel::render
{
namespace
{
void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** Sends one fake pointer event and lets both the server and the plug-in's
    message handling see it before the next. */
template <typename Send>
void sendPointerEvent (Display* display, Send&& send)
{
    send();
    XSync (display, False);
    runMessageLoop (120);
}
} // namespace

std::optional<int> parseModuleIndex (const juce::String& text, juce::String& error)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789") || trimmed.length() > 2 || trimmed.getIntValue() >= numModules)
    {
        error = "--module needs a whole number from 0 to 23, not \"" + text + "\"";
        return std::nullopt;
    }
    return trimmed.getIntValue();
}

bool clickModuleGear (juce::AudioProcessorEditor& editor, int module, juce::String& error)
{
    const auto space = DesignSpace::forWindow (editor.getWidth(), editor.getHeight());
    const auto gear = space.place (EditorLayout::gearButtons[module % 3]).getCentre();
    const auto onScreen = editor.localPointToGlobal (gear);

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "no X display to click the gear on";
        return false;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        error = "the X server has no XTEST extension to click with";
        return false;
    }

    const auto screen = DefaultScreen (display);
    sendPointerEvent (display, [&] { XTestFakeMotionEvent (display, screen, onScreen.x, onScreen.y, CurrentTime); });
    sendPointerEvent (display, [&] { XTestFakeButtonEvent (display, Button1, True, CurrentTime); });
    sendPointerEvent (display, [&] { XTestFakeButtonEvent (display, Button1, False, CurrentTime); });
    XCloseDisplay (display);

    // The popup builds its rows and draws; the picture is taken once it settles.
    runMessageLoop (300);
    return true;
}
} // namespace tamborel::render
