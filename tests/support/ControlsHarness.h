#pragma once

// Tools for the editor-control suites: the real processor and parameter tree,
// a window that offers the editor's services, a pointer that sends events
// through the window's peer as the platform does for a user's mouse, a
// host-like change-gesture counter, and snapshots with pixel probes.

#include "MessageLoop.h"
#include "controls/EditorComponents.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace tamborel::test
{
/** The key a range drag holds to keep both ends apart. */
inline const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };

/** The main window's services over the real parameter tree, as a component on
    the desktop so that controls placed in it get real mouse events. */
class FakeWindow : public juce::Component, public EditorServices
{
public:
    explicit FakeWindow (juce::AudioProcessorValueTreeState& tree, int width = 400, int height = 300);
    ~FakeWindow() override;

    /** Black, as the main window's empty corners: an opaque window draws all of itself. */
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    /** The editor's rule, simplified to what the controls rely on: the text
        from the label's control, then shown in front; a visible label is left alone. */
    void showLabel (juce::Label* label) override;
    void hideMainInterfaceElements() override { ++hideCalls; }
    void showMainInterfaceElements() override { ++showCalls; }

    static juce::String displayText (const juce::Slider& control);

    int showLabelCalls = 0;
    int hideCalls = 0;
    int showCalls = 0;
};

/** Mouse events delivered through the window's peer, exactly as the platform
    layer hands on a real pointer's moves, presses and releases: the framework
    then works out enter and exit, the pressed component, drags and double-clicks. */
class UserPointer
{
public:
    explicit UserPointer (juce::Component& window);
    ~UserPointer();

    void moveTo (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {});
    void press (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {});
    void dragTo (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {});
    void release (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {});
    void click (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods = {});
    void doubleClick (juce::Component& target, juce::Point<float> local);
    /** Moves the pointer onto the window's empty corner, away from every control. */
    void moveAway();
    /** Lets enough time pass that the next press starts a new click. */
    void pause();

private:
    void send (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods, bool buttonDown);

    juce::Component& window;
    juce::int64 clockMs;
};

/** Types into a label's open text box as the keyboard would and finishes with
    the given key (Return or Escape). */
void typeIntoOpenTextBox (juce::Label& label, const juce::String& text, const juce::KeyPress& finishingKey);

/** Counts change gestures per parameter the way a host sees them. */
class GestureCounter : private juce::AudioProcessorListener
{
public:
    explicit GestureCounter (juce::AudioProcessor& processorToWatch);
    ~GestureCounter() override;

    int begins (const juce::String& parameterID) const;
    int ends (const juce::String& parameterID) const;
    /** Every gesture ended on the parameter it began on, none ended unopened, none left open. */
    bool balanced() const;
    int totalBegins() const;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    int indexOf (const juce::String& parameterID) const;

    juce::AudioProcessor& processor;
    std::map<int, int> beginCounts, endCounts;
    bool endedUnopened = false;
    std::map<int, int> open;
};


float plainValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id);
float normalisedValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id);
void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value);

/** A snapshot of a component as it paints, saved as a PNG under the test
    output folder for a look by eye. */
juce::Image snapshot (juce::Component& component, const juce::String& name);
juce::File screenshotFolder();
} // namespace tamborel::test
