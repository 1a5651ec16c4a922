#include "RangeSliderParameterAttachment.h"

namespace
{
// Plain-unit difference under which the range counts as collapsed.
constexpr double rangeShownAbove = 0.001;
} // namespace

RangeSliderParameterAttachment::RangeSliderParameterAttachment (juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                                                const juce::String& rangeID, PopupRangeSlider& sliderToControl)
    : apvts (tree), parameterID (id), rangeParameterID (rangeID), slider (sliderToControl)
{
    mainParameter = apvts.getParameter (parameterID);
    rangeParameter = apvts.getParameter (rangeParameterID);
    if (! isBound())
        return;

    apvts.addParameterListener (parameterID, this);
    apvts.addParameterListener (rangeParameterID, this);
    updateSliderFromParameters();

    slider.onValueChange = [this] { writeValue(); };
    slider.onDragEnd = [this] { writeValueAndRange(); };
    slider.onDoubleClick = [this] { resetToDefaults(); };
}

RangeSliderParameterAttachment::~RangeSliderParameterAttachment()
{
    if (! isBound())
        return;

    apvts.removeParameterListener (parameterID, this);
    apvts.removeParameterListener (rangeParameterID, this);
    cancelPendingUpdate();
    // The slider may live on a moment longer: leave it no call into a dead attachment.
    slider.onValueChange = nullptr;
    slider.onDragEnd = nullptr;
    slider.onDoubleClick = nullptr;
}

float RangeSliderParameterAttachment::plainValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

void RangeSliderParameterAttachment::writePlainValue (juce::RangedAudioParameter& parameter, double value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
}

void RangeSliderParameterAttachment::updateSliderFromParameters()
{
    if (! isBound() || isUpdating)
        return;

    const juce::ScopedValueSetter<bool> updating (isUpdating, true);
    const auto mainValue = (double) plainValueOf (*mainParameter);
    const auto rangeValue = (double) plainValueOf (*rangeParameter);
    const auto shownRange = juce::jlimit (slider.getMinimum(), slider.getMaximum(), rangeValue);

    slider.setThumbs (mainValue, rangeValue);
    slider.showRange = std::abs (shownRange - mainValue) > rangeShownAbove;
    slider.repaint();
}

void RangeSliderParameterAttachment::parameterChanged (const juce::String& changedID, float)
{
    if (changedID != parameterID && changedID != rangeParameterID)
        return;

    triggerAsyncUpdate();
}

void RangeSliderParameterAttachment::writeValue()
{
    if (mainParameter == nullptr || isUpdating)
        return;

    const juce::ScopedValueSetter<bool> updating (isUpdating, true);
    writePlainValue (*mainParameter, slider.getMinValue());
}

void RangeSliderParameterAttachment::writeValueAndRange()
{
    if (! isBound() || isUpdating)
        return;

    const juce::ScopedValueSetter<bool> updating (isUpdating, true);
    writePlainValue (*mainParameter, slider.getMinValue());
    writePlainValue (*rangeParameter, slider.rangeValue);
}

void RangeSliderParameterAttachment::resetToDefaults()
{
    if (! isBound())
        return;

    mainParameter->setValueNotifyingHost (mainParameter->getDefaultValue());
    rangeParameter->setValueNotifyingHost (rangeParameter->getDefaultValue());
}
