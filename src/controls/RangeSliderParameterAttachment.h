#pragma once

#include "PopupRowControls.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Binds a PopupRangeSlider to a parameter and its range companion.

    The slider follows both parameters whoever changes them; the slider's
    release writes both back, its value change writes the parameter, a
    double-click returns both to their common default. Writes are plain
    changes with host notification and no change gesture.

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
    static void writePlainValue (juce::RangedAudioParameter& parameter, double value);

    void writeValue();
    void writeValueAndRange();
    void resetToDefaults();

    juce::AudioProcessorValueTreeState& apvts;
    juce::String parameterID;
    juce::String rangeParameterID;
    PopupRangeSlider& slider;
    juce::RangedAudioParameter* mainParameter = nullptr;
    juce::RangedAudioParameter* rangeParameter = nullptr;
    bool isUpdating = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSliderParameterAttachment)
};
