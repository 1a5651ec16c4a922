// Reaches the framework's own display connection, so compiled with the X
// headers and without the tests' precompiled headers (which leave them out).
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "SystemPointer.h"

namespace tamborel::test
{
int placeSystemPointer (juce::ComponentPeer& peer, juce::Point<float> screenPosition)
{
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (screenPosition);

   #if JUCE_LINUX || JUCE_BSD
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return 0;

    // Once the server has done the move, the events it made for it are in
    // the connection's queue; none can come later.
    auto& x11 = *juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    x11.xSync (display, False);

    const auto window = (::Window) peer.getNativeHandle();
    XEvent event;
    int discarded = 0;
    while (x11.xCheckWindowEvent (display, window, PointerMotionMask | EnterWindowMask | LeaveWindowMask, &event))
        ++discarded;
    return discarded;
   #else
    juce::ignoreUnused (peer);
    return 0;
   #endif
}
} // namespace tamborel::test
