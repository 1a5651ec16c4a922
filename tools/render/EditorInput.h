#pragma once

#include "WindowCapture.h"
#include "editor/EditorLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The hosted editor worked as a user works it: the plug-in draws into its own
// native window, out of the host's reach, so only the X server's pointer and
// keys (tools/x11/InputEvents.h) reach its controls.

namespace tamborel::render
{
/** Lets the plug-in handle its events, timers and posted calls for a while. */
void runMessageLoop (int milliseconds);

/** How long a wait for the plug-in's window to show what it was asked for
    may take at most: a loaded machine can hold its drawing back for seconds,
    and the waits end as soon as the state is there. */
constexpr int windowStateDeadlineMs = 10000;

/** Lets the plug-in run until `done` holds or `timeoutMs` has passed, and
    returns `done`. */
bool runMessageLoopUntil (const std::function<bool()>& done, int timeoutMs = windowStateDeadlineMs);

/** Whether a picture shows anything drawn: more than one colour. */
bool hasContent (const x11::Picture& picture);

/** The window's picture once it shows something and has stopped changing
    (the same over several looks), or the last one taken when the deadline
    passes first. The plug-in draws on its own timers and threads, and a
    window being exposed fills in part by part. */
x11::Picture settledPicture (unsigned long window, int timeoutMs = windowStateDeadlineMs);

/** Waits until the window's picture differs from `before`; false when it
    never did within the deadline. */
bool waitForChange (unsigned long window, const x11::Picture& before, int timeoutMs = windowStateDeadlineMs);

/** The X window the editor shows in. */
unsigned long windowOf (juce::Component& editor);

/** The centre of a control the editor's layout table places, in the
    editor's pixels at its current size. */
juce::Point<int> centreOf (const EditorLayout::DesignRect& rect, const juce::Component& editor);

/** Moves the pointer onto `position` (the editor's pixels). False with an
    error text when the pointer cannot be driven. */
bool movePointerInEditor (juce::Component& editor, juce::Point<int> position, juce::String& error);

/** Moves onto `position` and clicks; the caller waits for what the click
    does (the plug-in acts on it in its own time). */
bool clickInEditor (juce::Component& editor, juce::Point<int> position, juce::String& error);

/** Waits for the window to settle, does `act`, and waits until the window
    shows a change. False when `act` fails (its error stands) or when nothing
    changed within the deadline (the error is then `unchanged`). */
bool seeChangeAfter (unsigned long window, const std::function<bool()>& act, const juce::String& unchanged, juce::String& error);

/** Moves onto `position`, waits for the window to settle, clicks, and waits
    until the window shows that the click did something (a popup opened, a
    button lit); false with an error naming `control` when it never does. */
bool clickAndSeeChange (juce::Component& editor, juce::Point<int> position, const juce::String& control, juce::String& error);

/** Whether two pictures show the same pixels in `area` (the editor's pixels). */
bool sameIn (const x11::Picture& a, const x11::Picture& b, juce::Rectangle<int> area);
} // namespace tamborel::render
