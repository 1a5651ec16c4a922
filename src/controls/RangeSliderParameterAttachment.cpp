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
    slider.onDragStart = [this] { userPressed(); };
    slider.onDragEnd = [this] { writeWhatTheUserMade(); };
    slider.onDoubleClick = [this] { resetToDefaults(); };
}

RangeSliderParameterAttachment::~RangeSliderParameterAttachment()
{
    if (! isBound())
        return;

    apvts.removeParameterListener (parameterID, this);
    apvts.removeParameterListener (rangeParameterID, this);
    cancelPendingUpdate();
    // Closed in the middle of a press: the host must not be left touching.
    endUserGesture();
    // The slider may live on a moment longer: leave it no call into a dead attachment.
    slider.onValueChange = nullptr;
    slider.onDragStart = nullptr;
    slider.onDragEnd = nullptr;
    slider.onDoubleClick = nullptr;
}

float RangeSliderParameterAttachment::plainValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

void RangeSliderParameterAttachment::writePlainValueIfChanged (juce::RangedAudioParameter& parameter, double value)
{
    // Compared in plain units, as the thumbs hold them: a thumb left alone
    // must not send its parameter back to the host rounded by a conversion.
    if ((float) value != plainValueOf (parameter))
        parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
}

void RangeSliderParameterAttachment::writeAsGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}

void RangeSliderParameterAttachment::userPressed()
{
    thumbsAtPress = std::pair (slider.getMinValue(), slider.rangeValue);
    beginUserGesture();
}

void RangeSliderParameterAttachment::beginUserGesture()
{
    if (! isBound() || userGestureOpen)
        return;

    mainParameter->beginChangeGesture();
    rangeParameter->beginChangeGesture();
    userGestureOpen = true;
}

void RangeSliderParameterAttachment::endUserGesture()
{
    if (! userGestureOpen)
        return;

    mainParameter->endChangeGesture();
    rangeParameter->endChangeGesture();
    userGestureOpen = false;
}

void RangeSliderParameterAttachment::updateSliderFromParameters()
{
    // While the user holds the slider, its thumbs are the user's: a change
    // from elsewhere would move them under the pointer and then be written
    // back mixed with the drag. The release brings the slider up to date.
    if (! isBound() || isUpdating || userGestureOpen)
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
    if (mainParameter == nullptr || isUpdating || userGestureOpen)
        return;

    const juce::ScopedValueSetter<bool> updating (isUpdating, true);
    writeAsGesture (*mainParameter, mainParameter->convertTo0to1 ((float) slider.getMinValue()));
}

void RangeSliderParameterAttachment::writeWhatTheUserMade()
{
    if (! isBound() || isUpdating)
        return;

    const auto thumbs = std::pair (slider.getMinValue(), slider.rangeValue);
    // A release without a press seen first counts as a change.
    const auto userMovedAThumb = ! thumbsAtPress.has_value() || *thumbsAtPress != thumbs;
    thumbsAtPress.reset();
    {
        const juce::ScopedValueSetter<bool> updating (isUpdating, true);
        beginUserGesture();
        if (userMovedAThumb)
        {
            writePlainValueIfChanged (*mainParameter, thumbs.first);
            writePlainValueIfChanged (*rangeParameter, thumbs.second);
        }
        endUserGesture();
    }
    // Whatever arrived from elsewhere during the press and was not
    // overwritten now shows, and the thumbs land on the stored steps.
    updateSliderFromParameters();
}

void RangeSliderParameterAttachment::resetToDefaults()
{
    if (! isBound())
        return;

    writeAsGesture (*mainParameter, mainParameter->getDefaultValue());
    writeAsGesture (*rangeParameter, rangeParameter->getDefaultValue());
}
