/*
 * Opens the plugin's real editor in a desktop window, feeds it mouse events and reads back pixels
 * and parameter values. OpenEditor makes sure of a display, takes ownership of the editor and
 * normally waits for one tick, so a test starts from a settled window. Mouse helpers find the
 * target's top-level window, send events to its peer and then pump posted messages, so their
 * effects are in place on return. What the editor applies in a tick still needs waitForTick before
 * a snapshot.
 */
#include "EditorHarness.h"

#include "WindowCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace tamborel::test
{
// The outcome is worked out once per process and kept, failure included. The server is prepared
// only if one could be reached or started, and OpenEditor makes this call itself.
void ensureDisplay()
{
    static const bool ready = x11::ensureServer() && x11::prepareServer();
    juce::ignoreUnused (ready);
}

void waitForTick (TamborelAudioProcessorEditor& editor)
{
    // Ticks run on this thread, so the next one starts after this call and
    // sees every change made before it.
    const auto wanted = editor.getTickCount() + 1;
    // With the count at 41 this waits for 42 or more, so several ticks in one round of pumping
    // also satisfy it. A timeout records a failure but lets the test go on.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor.getTickCount() >= wanted; })) << "the window stopped ticking";
}

OpenEditor::OpenEditor (TamborelAudioProcessor& p, int width, int height, FirstTick firstTick) : processor (p)
{
    // The display has to be there before the editor is created. Size and position are set before
    // the native window exists, so it opens in its final place.
    ensureDisplay();
    // Ownership passes to this object. The processor hands back an editor that is already open
    // instead of making a second, so keep only one OpenEditor per processor at a time. The editor
    // must be of the cast type, as the lines below use it unchecked.
    editor.reset (dynamic_cast<TamborelAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    editor->setSize (width, height);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    if (firstTick == FirstTick::awaited)
        waitForTick (*editor);
}

OpenEditor::~OpenEditor()
{
    close();
}

// Can be called more than once, and the destructor calls it again harmlessly. After it the editor
// pointer is null, so the * and -> operators must not be used.
void OpenEditor::close()
{
    if (editor == nullptr)
        return;
    // The processor holds its own pointer to the active editor and has to drop it while the editor
    // still exists.
    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

namespace
{
// Takes window coordinates and stamps the event with real time. Two quick clicks on one spot can
// therefore count as a double-click, depending on how fast the test runs.
void sendMouse (juce::Component& window, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

juce::Component& topLevelOf (juce::Component& component)
{
    // A component without a parent is its own top level, so the result is not null.
    return *component.getTopLevelComponent();
}
} // namespace

// Sends a single move with no button to the middle of the target, converted from the target's
// coordinates to the window's. Whatever lies on top at that point gets the hover.
void moveMouseTo (juce::Component& target)
{
    auto& window = topLevelOf (target);
    const auto centre = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    sendMouse (window, centre, juce::ModifierKeys::noModifiers);
    pumpPostedMessages();
}

// The move comes first so that the component is hovered before the press, as with a real pointer;
// press and release follow at the same point.
void clickAt (juce::Component& window, juce::Point<int> positionInWindow)
{
    const auto position = positionInWindow.toFloat();
    sendMouse (window, position, juce::ModifierKeys::noModifiers);
    sendMouse (window, position, juce::ModifierKeys::leftButtonModifier);
    sendMouse (window, position, juce::ModifierKeys::noModifiers);
    pumpPostedMessages();
}

void clickOn (juce::Component& target)
{
    auto& window = topLevelOf (target);
    clickAt (window, window.getLocalPoint (&target, target.getLocalBounds().getCentre()));
}

// An entry without an accessibility handler counts as not highlighted. False asks about the entry
// itself, so focus on one of its children does not count.
bool isMenuEntryHighlighted (juce::Component& entry)
{
    auto* handler = entry.getAccessibilityHandler();
    return handler != nullptr && handler->hasFocus (false);
}

juce::Image snapshotOf (juce::Component& window)
{
    // One image pixel per window unit, so window coordinates can be passed to brightnessAt
    // unchanged.
    return window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
}

float brightnessAt (const juce::Image& image, juce::Point<int> position)
{
    // A position outside the image reads as transparent black and so gives 0, the same as a black
    // pixel.
    return image.getPixelAt (position.x, position.y).getPerceivedBrightness();
}

// Parameters that are not ranged are skipped, so a position in the result equals the processor's
// own index only if all those before it are ranged.
std::vector<float> allParameterValues (TamborelAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return values;
}

void setPlainValue (TamborelAudioProcessor& processor, const juce::String& id, float plainValue)
{
    // An ID the tree does not know is ignored without a failure. The setter takes 0 to 1, hence
    // the conversion from the plain value.
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}
} // namespace tamborel::test
