#pragma once

#include "PopupRowControls.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>

/** Binds a PopupRangeSlider to a parameter and its range companion.

    The slider follows both parameters whoever changes them, except while
    the user holds it: from press to release it shows only what the user
    does. When the press moved a thumb, the release writes both thumbs, once
    each, over whatever arrived meanwhile; a press that moved nothing writes
    nothing. A host sees one change gesture on both parameters for the whole
    press, so its touch automation keeps off them meanwhile. Outside a press,
    the slider's value change writes the parameter and a double-click
    returns both to their common default, each write a gesture of its own.

    Parameter callbacks may come on any thread, the audio thread included:
    they only trigger an update on the message thread (no allocation, no
    component touched there), which the destructor cancels. */
class RangeSliderParameterAttachment : private juce::AudioProcessorValueTreeState::Listener,
                                       private juce::AsyncUpdater
{
public:
    RangeSliderParameterAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID,
                                    const juce::String& rangeParameterID, PopupRangeSlider& slider);
    ~RangeSliderParameterAttachment() override;

    /** Moves both thumbs to the parameters' values, without notification. */
    void updateSliderFromParameters();

    /** False when the tree lacks either parameter: the attachment then does nothing. */
    bool isBound() const noexcept { return mainParameter != nullptr && rangeParameter != nullptr; }

private:
    void parameterChanged (const juce::String& changedID, float newValue) override;
    void handleAsyncUpdate() override { updateSliderFromParameters(); }

    static float plainValueOf (const juce::RangedAudioParameter& parameter);
    static void writePlainValueIfChanged (juce::RangedAudioParameter& parameter, double value);
    static void writeAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

    void userPressed();
    void beginUserGesture();
    void endUserGesture();
    void writeValue();
    void writeWhatTheUserMade();
    void resetToDefaults();

    juce::AudioProcessorValueTreeState& apvts;
    juce::String parameterID;
    juce::String rangeParameterID;
    PopupRangeSlider& slider;
    juce::RangedAudioParameter* mainParameter = nullptr;
    juce::RangedAudioParameter* rangeParameter = nullptr;
    bool isUpdating = false;
    // From the slider's press to its release.
    bool userGestureOpen = false;
    std::optional<std::pair<double, double>> thumbsAtPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSliderParameterAttachment)
};
