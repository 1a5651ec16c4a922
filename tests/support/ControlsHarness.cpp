/*
 * Drives editor controls in tests through a real desktop window and records what they do to the
 * parameters. FakeWindow puts itself on the desktop and so gets a peer; UserPointer turns a
 * position inside a control into an event on that peer, stamped from its own simulated clock.
 * Controls under the pointer then call back into FakeWindow's services, which count the calls,
 * while GestureCounter listens on the processor for the resulting change gestures. The window must
 * be on the desktop before a pointer sends anything, and the processor must outlive a counter
 * watching it.
 */
#include "ControlsHarness.h"

#include "SystemPointer.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace tamborel::test
{
namespace
{
#if JUCE_LINUX
// A bare X server (Xvfb with no window manager) has not yet interned the
// window-manager atoms the framework looks up but does not create, and a
// window then fails with BadAtom. Interning them once, on a connection kept
// open so the server never resets, gives every later window what a desktop has.
void internWindowManagerAtoms()
{
    // A function-local static runs its initialiser on the first call alone, so later windows pass
    // through here at no cost. A failed attempt is remembered too: after false nothing is retried,
    // and the window is opened without the atoms being prepared.
    static const bool done = [] {
        // The library is opened at run time, so the tests need not link against it. The handle is
        // not closed again, which keeps the function pointers below valid up to the exit handler.
        auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr)
            return false;

        // A null name makes Xlib use the DISPLAY environment variable.
        auto* display = openDisplay (nullptr);
        if (display == nullptr)
            return false;

        // The last argument of XInternAtom is only_if_exists. Passing 0 creates a name the server
        // does not know yet, where 1 would just report that it is absent.
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);

        // Closed only when the process ends, after every window is gone.
        using CloseDisplay = int (*) (void*);
        // Both values are static because atexit takes a plain function pointer: its lambda cannot
        // capture, and statics can be used without capturing. If XCloseDisplay is not found, the
        // atoms are still interned and the handler simply skips the close.
        static auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        static void* keptDisplay = display;
        std::atexit ([] {
            if (closeDisplay != nullptr)
                closeDisplay (keptDisplay);
        });
        return true;
    }();
    // The value is not read for a decision; the variable exists so that its initialiser runs once.
    juce::ignoreUnused (done);
}
#else
void internWindowManagerAtoms() {}
#endif
} // namespace

FakeWindow::FakeWindow (juce::AudioProcessorValueTreeState& tree, int width, int height) : EditorServices (tree)
{
    // Has to come before addToDesktop, which creates the native window and is the point where an
    // atom the server lacks would make it fail.
    internWindowManagerAtoms();
    setOpaque (true);
    setSize (width, height);
    // No style flags means no title bar or frame, so positions in the component are also positions
    // in the peer. UserPointer relies on that when it passes window coordinates straight to the
    // peer.
    addToDesktop (0);
    setVisible (true);
}

FakeWindow::~FakeWindow()
{
    // Takes the native window down while the object is still whole. Left to the Component base, it
    // would happen after FakeWindow's own part and EditorServices had been destroyed.
    removeFromDesktop();
}

// Builds the text from the slider's current value and suffix. With the suffix " dB", -60.0 gives
// "-inf dB", while -59.9 goes through formatZeroValueToString and gets the suffix appended.
juce::String FakeWindow::displayText (const juce::Slider& control)
{
    const auto value = control.getValue();
    const auto suffix = control.getTextValueSuffix();

    // The suffix has to match exactly, leading space included. A slider with another suffix shows
    // -60 as an ordinary number, and anything below -60 dB reads the same as -60 itself.
    if (suffix == " dB" && value <= -60.0)
        return "-inf dB";
    return formatZeroValueToString ((float) value) + suffix;
}

void FakeWindow::showLabel (juce::Label* label)
{
    // Counted ahead of the early return, so a test also sees calls made with a null label or with
    // one that is already showing.
    ++showLabelCalls;

    if (label == nullptr || label->isVisible())
        return;

    // Only a HoverableLabel that has a target slider gets fresh text; another kind of label is
    // shown with the text it already holds. The change is silent, so label listeners do not take
    // it for an edit by the user.
    if (auto* valueLabel = dynamic_cast<HoverableLabel*> (label); valueLabel != nullptr && valueLabel->targetSlider != nullptr)
        label->setText (displayText (*valueLabel->targetSlider), juce::dontSendNotification);

    label->setVisible (true);
    // False leaves the keyboard focus where it is, so showing a label does not take it from an
    // open text box.
    label->toFront (false);
}

//==============================================================================
UserPointer::UserPointer (juce::Component& windowToUse)
    : window (windowToUse), clockMs (juce::Time::currentTimeMillis())
{
}

// The current modifiers are static state shared by the whole process. Clearing them stops a test
// that ends with a button or Alt held from passing that on to the next one. No release event is
// sent here.
UserPointer::~UserPointer()
{
    juce::ModifierKeys::currentModifiers = {};
}

// The one route by which the pointer's gestures reach the window. The position arrives in the
// target's coordinates, goes to the peer in window coordinates and to the system pointer in screen
// coordinates. The framework decides from the position which component is hit, so a control lying
// over the target gets the event instead.
void UserPointer::send (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods, bool buttonDown)
{
    auto* peer = window.getPeer();
    // A fatal assertion returns from this function alone. A caller such as press carries on with
    // its next event, so one window without a peer can report several failures.
    ASSERT_NE (peer, nullptr);

    // Button flags passed in by the caller are dropped, so buttonDown alone decides the button.
    // Alt with buttonDown true becomes Alt plus left button; a left-button flag with buttonDown
    // false becomes no button at all.
    auto modifiers = mods.withoutMouseButtons();
    if (buttonDown)
        modifiers = modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);

    // Set before the event is handled, since code running inside it may read the static modifiers
    // rather than those carried by the event.
    juce::ModifierKeys::currentModifiers = modifiers;
    // Time moves 20 ms per event however long the test really takes, so a slow machine cannot turn
    // a double-click into two single ones.
    clockMs += 20;

    // The framework asks the real pointer where it is (isMouseOver, for
    // one), so the system pointer goes where the event says; the display's
    // own report of that move is dropped, so it cannot come back later as
    // a move the test never made.
    const auto inWindow = window.getLocalPoint (&target, local);
    placeSystemPointer (*peer, window.localPointToGlobal (inWindow));

    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            inWindow,
                            modifiers,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            clockMs);
}

// The button is up in this event, so calling it between press and release ends the press. Use
// dragTo to move with the button held.
void UserPointer::moveTo (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
{
    send (target, local, mods, false);
}

// The first event brings the pointer over the target with the button up, so enter and hover
// handling happen before the button goes down at the same spot.
void UserPointer::press (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
{
    send (target, local, mods, false);
    send (target, local, mods, true);
}

// Sends one event with the button held, a single jump with no points in between. It needs a press
// before it; with no button down yet, the framework would take this event as the press itself.
void UserPointer::dragTo (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
{
    send (target, local, mods, true);
}

// Sends the same event as moveTo. It counts as a release only because the button was down in the
// event before it.
void UserPointer::release (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
{
    send (target, local, mods, false);
}

void UserPointer::click (juce::Component& target, juce::Point<float> local, juce::ModifierKeys mods)
{
    press (target, local, mods);
    release (target, local, mods);
}

// Each click is three events: move, press, release. Starting from time T, the presses fall at T+40
// and T+100, and that gap of 60 ms is short enough for the framework to join them. The closing
// pause keeps a following click from being counted as a third.
void UserPointer::doubleClick (juce::Component& target, juce::Point<float> local)
{
    click (target, local);
    click (target, local);
    pause();
}

void UserPointer::moveAway()
{
    // Two pixels in from the bottom right corner, which is (398, 298) in the default 400 by 300
    // window. A test has to leave that corner free of controls. The button is up, so this too ends
    // a press in progress.
    send (window, { (float) window.getWidth() - 2.0f, (float) window.getHeight() - 2.0f }, {}, false);
}

// Only the simulated clock moves: nothing sleeps and no messages run. After a doubleClick begun at
// T, the next click presses at T+2160, which is 2060 ms after the last press.
void UserPointer::pause()
{
    clockMs += 2000;
}

//==============================================================================
void typeIntoOpenTextBox (juce::Label& label, const juce::String& text, const juce::KeyPress& finishingKey)
{
    // Null unless the label is being edited, so the test has to open the text box first.
    auto* textBox = label.getCurrentTextEditor();
    ASSERT_NE (textBox, nullptr) << "no text box open on the label";

    // With everything selected, the first character typed replaces the old text instead of joining
    // it.
    textBox->selectAll();
    // Empty text has no first character to replace the selection, so the delete key clears the
    // box.
    if (text.isEmpty())
        textBox->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));

    // The key code is 0 and only the text character is set, so each character is inserted as it
    // stands, whatever key would produce it on a keyboard.
    for (auto character : text)
        textBox->keyPressed (juce::KeyPress (0, {}, character));

    // Finishing the edit can delete the text box once the posted messages run, so textBox must not
    // be used after this.
    textBox->keyPressed (finishingKey);

    // The text box hands Return and Escape on through a posted message.
    pumpPostedMessages();
}

//==============================================================================
GestureCounter::GestureCounter (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
{
    // The processor keeps a plain pointer to this listener until the destructor removes it. The
    // counts have no lock, so gestures and queries belong on the same thread.
    processor.addListener (this);
}

GestureCounter::~GestureCounter()
{
    processor.removeListener (this);
}

// Turns an ID into the index the gesture callbacks report. An ID with no match gives -1, for which
// nothing is counted, so begins and ends answer 0 for a misspelt ID rather than failing.
int GestureCounter::indexOf (const juce::String& parameterID) const
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == parameterID)
            return parameter->getParameterIndex();
    return -1;
}

// Keeps two tallies: beginCounts only grows, while open goes back down as gestures end. A
// parameter seen for the first time starts from 0 in both.
void GestureCounter::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    ++beginCounts[index];
    ++open[index];
}

void GestureCounter::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    ++endCounts[index];
    // An end with no begin takes the count to -1. The flag is needed because a later begin would
    // bring the count back to 0 and hide the wrong order; once set, it is not cleared.
    if (--open[index] < 0)
        endedUnopened = true;
}

int GestureCounter::begins (const juce::String& parameterID) const
{
    // Uses find because the method is const, and because indexing the map would add an entry for a
    // parameter that had no gesture.
    const auto found = beginCounts.find (indexOf (parameterID));
    return found == beginCounts.end() ? 0 : found->second;
}

int GestureCounter::ends (const juce::String& parameterID) const
{
    const auto found = endCounts.find (indexOf (parameterID));
    return found == endCounts.end() ? 0 : found->second;
}

// True as well when no gesture has happened at all, so a test that expects one should also check
// begins or totalBegins.
bool GestureCounter::balanced() const
{
    if (endedUnopened)
        return false;
    for (const auto& [index, count] : open)
        if (count != 0)
            return false;
    return true;
}

// Sums over all parameters, which also reveals gestures on a parameter the test did not think to
// ask about.
int GestureCounter::totalBegins() const
{
    int total = 0;
    for (const auto& [index, count] : beginCounts)
        total += count;
    return total;
}


//==============================================================================
float plainValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // The ID must exist in the tree, since the pointer is used unchecked. The parameter itself
    // holds 0 to 1; on a linear range of 0 to 200, a stored 0.25 reads as 50.
    auto* parameter = tree.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

float normalisedValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    return tree.getParameter (id)->getValue();
}

// The reverse of plainValue: the host-facing setter expects 0 to 1, so the plain value is
// converted first. No gesture is begun or ended, so a GestureCounter does not count the change.
void setPlain (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    auto* parameter = tree.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::File screenshotFolder()
{
    // Resolved against the working directory, so the pictures land wherever the test program was
    // started. Creating a folder that already exists does nothing.
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("screenshots");
    folder.createDirectory();
    return folder;
}

juce::Image snapshot (juce::Component& component, const juce::String& name)
{
    // At scale 1.0 one image pixel is one component unit, so a test can probe the image with
    // component coordinates.
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

    auto file = screenshotFolder().getChildFile (name + ".png");
    // A file output stream opened on an existing file writes after its present end. Without the
    // delete, the old picture would stay at the front of the file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    // A file that cannot be opened costs only the saved copy; the image is still returned for the
    // test's checks.
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);

    return image;
}
} // namespace tamborel::test
