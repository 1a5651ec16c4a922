#pragma once

// What the window tests share: a display (an Xvfb started on demand when the
// run has none), an open editor in a real top-level window, the message loop,
// mouse events fed through the window's peer as the windowing system feeds
// them, and pixel probes on snapshots.

#include "MessageLoop.h"
#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include <memory>

namespace tamborel::test
{
/** Makes sure DISPLAY names a running X server, starting a private Xvfb for
    this process when it names none. Call before the first window opens. */
void ensureDisplay();

/** Runs the message loop until the window has run a whole tick after this
    call: the changes a tick applies (pages, sync switches, the status
    message, the overlay) are then on screen. */
void waitForTick (TamborelAudioProcessorEditor& editor);

/** A processor with its editor open in a window on the display, as the user
    first sees it: shown, and its first tick run (unless told not to wait,
    for a window that goes before its first tick, as a host may close it). */
struct OpenEditor
{
    enum class FirstTick { awaited, notAwaited };

    explicit OpenEditor (TamborelAudioProcessor& processor, int width = 800, int height = 600, FirstTick firstTick = FirstTick::awaited);
    ~OpenEditor();

    /** Closes the window as a host does: the processor hears first, then the editor goes. */
    void close();

    TamborelAudioProcessorEditor& operator*() const { return *editor; }
    TamborelAudioProcessorEditor* operator->() const { return editor.get(); }

    TamborelAudioProcessor& processor;
    std::unique_ptr<TamborelAudioProcessorEditor> editor;
};

/** Mouse input as the windowing system delivers it: through the top-level
    window's peer, so hit-testing, hover and click dispatch run for real. */
void moveMouseTo (juce::Component& target);
void clickOn (juce::Component& target);
void clickAt (juce::Component& window, juce::Point<int> positionInWindow);

/** Whether the pointer has lit this entry of an open pop-up menu: the menu
    gives the entry it highlights the accessibility focus. */
bool isMenuEntryHighlighted (juce::Component& entry);

/** The window drawn into an image, as the screen would show it. */
juce::Image snapshotOf (juce::Component& window);

/** 0 (black) .. 1 (white). */
float brightnessAt (const juce::Image& image, juce::Point<int> position);

/** Every parameter's plain value, in the processor's parameter order. */
std::vector<float> allParameterValues (TamborelAudioProcessor& processor);

/** Sets a parameter to a plain value with host notification, from any thread. */
void setPlainValue (TamborelAudioProcessor& processor, const juce::String& id, float plainValue);
} // namespace tamborel::test
