#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// What the controls and the popups ask of the main window. The window
// (TamborelAudioProcessorEditor) implements it; the controls hold a pointer
// to this interface rather than to the window itself, so src/controls and
// src/generator never include the editor and the dependencies stay one way
// (controls, generator <- editor). Tests drive the controls with a small fake.
class EditorServices
{
public:
    explicit EditorServices (juce::AudioProcessorValueTreeState& tree) : apvts (tree) {}
    virtual ~EditorServices() = default;

    EditorServices (const EditorServices&) = delete;
    EditorServices& operator= (const EditorServices&) = delete;

    // The processor's parameter tree, unchanged for the window's life.
    juce::AudioProcessorValueTreeState& apvts;

    // Writes a value label's text from its control and shows it in front;
    // does nothing for a null or already visible label. Message thread.
    virtual void showLabel (juce::Label* label) = 0;

    // A popup hides the main window's controls when it opens and shows them
    // again when it closes. Message thread.
    virtual void hideMainInterfaceElements() = 0;
    virtual void showMainInterfaceElements() = 0;
};

// "0.00" when |value| < 0.005, else the value with exactly two decimals in
// plain notation. The window's static formatZeroValueToString forwards here.
inline juce::String formatZeroValueToString (float value)
{
    if (std::abs (value) < 0.005f)
        return "0.00";
    return juce::String (value, 2);
}
