#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamborel::test
{
/** Puts the system's pointer where a synthetic event of `peer` says it is
    (the framework reads the real pointer back: isMouseOver, for one), then
    throws away the pointer events the display sends the window for that move.
    Those arrive late, mid-drag or after it, and would be handed on as extra
    moves: a test's windows see exactly the events it sent.
    Returns how many events were thrown away. */
int placeSystemPointer (juce::ComponentPeer& peer, juce::Point<float> screenPosition);
} // namespace tamborel::test
