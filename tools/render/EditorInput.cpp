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
    runMessageLoop (120);
    return true;
}

bool clickInEditor (juce::Component& editor, juce::Point<int> position, juce::String& error)
{
    // The window first sees the pointer arrive, as under a hand, then the click.
    if (! movePointerInEditor (editor, position, error))
        return false;
    if (! x11::clickAt (windowOf (editor), position.x, position.y))
    {
        error = pointerError;
        return false;
    }
    runMessageLoop (400);
    return true;
}
} // namespace tamborel::render
