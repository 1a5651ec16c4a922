#pragma once

#include "EditorComponents.h"

#include <optional>

// A module knob of the main window. A plain drag moves its parameter; a drag
// begun with Alt moves the parameter's range companion instead, and the knob
// draws the span between the two (green when the companion lies above the
// value, red below). While the span is closed the companion follows the value.
class RangeKnobSlider : public HoverableSlider
{
public:
    RangeKnobSlider (EditorServices* editorToUse,
                     juce::Label* valueLabelToUse,
                     juce::AudioProcessorValueTreeState& parameterTree,
                     const juce::String& parameterIDToUse,
                     const juce::String& rangeParameterIDToUse);
    ~RangeKnobSlider() override;

    juce::AudioProcessorValueTreeState* apvts;
    juce::String parameterID;
    juce::String rangeParameterID;
    bool isRangeDrag = false;
    bool rangeGestureActive = false;
    bool rangeFollowsValue = true;
    juce::Point<float> lastDragPosition;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Writes the range companion's value into the value label and shows it,
        also when the label is already visible. */
    void showRangeValue();

    /** Re-binds the knob after the window has re-attached it to a new parameter. */
    void setParameterIDs (const juce::String& newParameterID, const juce::String& newRangeParameterID);

    /** Moves the range companion to a value typed into the knob's label
        (plain units, clamped into the range), closing the span. */
    void setRangeToTypedValue (juce::AudioProcessorValueTreeState& tree, float typedValue);

    /** The text the label shows for the range companion's value. */
    juce::String rangeValueText() const;

private:
    juce::RangedAudioParameter* mainParameter() const;
    juce::RangedAudioParameter* rangeParameter() const;
    EditorServices* parentWindow() const;
    void rangeStep (const juce::MouseEvent&);
    void plainDrag (const juce::MouseEvent&);
    void endRangeGesture();
    void keepWhatTheDragMade();

    // The parameter a range gesture began on, so the gesture ends there even
    // if the knob is re-bound in between.
    juce::RangedAudioParameter* rangeGestureParameter = nullptr;

    // What this press's drag has set, so that a change from elsewhere
    // arriving in the middle (automation, a preset) neither becomes the base
    // of the next range step nor outlasts the release.
    std::optional<double> draggedValue;
    juce::RangedAudioParameter* draggedRangeParameter = nullptr;
    float draggedRange = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeKnobSlider)
};
