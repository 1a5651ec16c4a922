#pragma once

#include "editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The hosted editor worked as a user works it: the plug-in draws into its own
// native window, out of the host's reach, so only the X server's pointer and
// keys (tools/x11/InputEvents.h) reach its controls.

namespace tamborel::render
{
/** Lets the plug-in handle its events, timers and posted calls for a while. */
void runMessageLoop (int milliseconds);

/** The X window the editor shows in. */
unsigned long windowOf (juce::Component& editor);

/** The centre of a control the editor's layout table places, in the
    editor's pixels at its current size. */
juce::Point<int> centreOf (const EditorLayout::DesignRect& rect, const juce::Component& editor);

/** Moves the pointer onto `position` (the editor's pixels) and rests there.
    False with an error text when the pointer cannot be driven. */
bool movePointerInEditor (juce::Component& editor, juce::Point<int> position, juce::String& error);

/** Moves onto `position`, clicks, and lets the plug-in act on the click and
    on the calls it posts. */
bool clickInEditor (juce::Component& editor, juce::Point<int> position, juce::String& error);
} // namespace tamborel::render
