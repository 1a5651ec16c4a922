#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The value column of a module popup row: shows its control's value with
    the parameter's unit, polled every 16 ms, and for a range slider the
    range companion's value while Alt is held. It only displays. */
class PopupValueLabel : public juce::Label, private juce::Timer
{
public:
    PopupValueLabel();
    ~PopupValueLabel() override;

    /** Rewrites the text from `control`; leaves it alone while unbound. */
    void updateValue();

    /** The popup's value text for `value` of the parameter `parameterID`. */
    static juce::String formatValue (double value, const juce::String& parameterID);

    juce::Component* control = nullptr;
    juce::String parameterID;
    juce::String rangeParameterID;
    juce::AudioProcessorValueTreeState* apvts = nullptr;

private:
    void timerCallback() override { updateValue(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupValueLabel)
};
