#include "EditorInput.h"

#include "InputEvents.h"
#include "controls/DesignSpace.h"

namespace tamborel::render
{
namespace
{
constexpr auto pointerError = "could not drive the pointer (the X server needs the XTEST extension)";
} // namespace

void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs)
{
    // Short turns: the state is looked at between them.
    constexpr int turnMs = 20;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        runMessageLoop (turnMs);
    }
    return true;
}

bool hasContent (const x11::Picture& picture)
{
    for (auto pixel : picture.argb)
        if (pixel != picture.argb.front())
            return true;
    return false;
}

x11::Picture settledPicture (unsigned long window, int timeoutMs)
{
    // Unchanged over this many looks, each after a turn of the message loop
    // in which the plug-in could have drawn.
    constexpr int sameLooks = 3, lookEveryMs = 100;
    x11::Picture previous;
    int same = 0;
    runMessageLoopUntil (
        [&]
        {
            runMessageLoop (lookEveryMs);
            auto picture = x11::captureWindow (window);
            const bool unchanged = ! picture.empty() && hasContent (picture) && picture == previous;
            same = unchanged ? same + 1 : 0;
            previous = std::move (picture);
            return same >= sameLooks - 1;
        },
        timeoutMs);
    return previous;
}

bool waitForChange (unsigned long window, const x11::Picture& before, int timeoutMs)
{
    return runMessageLoopUntil (
        [&]
        {
            const auto now = x11::captureWindow (window);
            return ! now.empty() && now != before;
        },
        timeoutMs);
}

unsigned long windowOf (juce::Component& editor)
{
    return (unsigned long) (juce::pointer_sized_uint) editor.getWindowHandle();
}

juce::Point<int> centreOf (const EditorLayout::DesignRect& rect, const juce::Component& editor)
{
    return DesignSpace::forWindow (editor.getWidth(), editor.getHeight()).place (rect).getCentre();
}

bool movePointerInEditor (juce::Component& editor, juce::Point<int> position, juce::String& error)
{
    if (! x11::movePointerTo (windowOf (editor), position.x, position.y))
    {
        error = pointerError;
        return false;
    }
    return true;
}

bool clickInEditor (juce::Component& editor, juce::Point<int> position, juce::String& error)
{
    // The window first sees the pointer arrive, as under a hand, then the
    // click: the server hands them on in that order. What the click does is
    // waited for by the caller, which knows what to look for.
    if (! movePointerInEditor (editor, position, error))
        return false;
    if (! x11::clickAt (windowOf (editor), position.x, position.y))
    {
        error = pointerError;
        return false;
    }
    return true;
}

bool seeChangeAfter (unsigned long window, const std::function<bool()>& act, const juce::String& unchanged, juce::String& error)
{
    const auto before = settledPicture (window);
    if (! act())
        return false;
    if (! waitForChange (window, before))
    {
        error = unchanged;
        return false;
    }
    return true;
}

bool clickAndSeeChange (juce::Component& editor, juce::Point<int> position, const juce::String& control, juce::String& error)
{
    // Arrived first, so the control's look under the pointer is no change.
    return movePointerInEditor (editor, position, error)
           && seeChangeAfter (
               windowOf (editor), [&] { return clickInEditor (editor, position, error); },
               "the editor's window did not change when " + control + " was clicked", error);
}

bool sameIn (const x11::Picture& a, const x11::Picture& b, juce::Rectangle<int> area)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    area = area.getIntersection ({ a.width, a.height });
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.argb[(size_t) y * (size_t) a.width + (size_t) x] != b.argb[(size_t) y * (size_t) b.width + (size_t) x])
                return false;
    return true;
}
} // namespace tamborel::render
