/*
 * Lets one knob edit two parameters, its own and a range companion, and paints the span between
 * them as a ring segment. A press decides the mode: with Alt the base slider is bypassed and
 * rangeStep() writes the companion directly, otherwise the base slider handles the drag and
 * plainDrag() carries the companion along while rangeFollowsValue holds. Both paths record what
 * they wrote, and mouseUp() restores those values before it closes the host gesture. Parameters
 * are looked up by ID at each use, so setParameterIDs() can re-bind the knob at any time.
 */
#include "RangeKnobSlider.h"

#include <cmath>
#include <utility>

namespace
{
// In normalised units: positions this close count as a closed span.
constexpr float spanTolerance = 0.000001f;
constexpr float outerRadiusProportion = 0.5f * 0.95f;
constexpr float innerRadiusProportion = 0.6f;
constexpr float rangeChangePerKnobHeight = 0.5f;
const juce::Colour rangeAboveColour { 0xff00fe01 };
const juce::Colour rangeBelowColour { 0xffff0000 };
const juce::Colour rangeMarkerColour { 0xffffffff };

float plainValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

// The framework slider treats an Alt press as "return to default"; the knob
// keeps Alt for range editing, so the framework never sees it.
juce::MouseEvent withoutAlt (const juce::MouseEvent& e)
{
    // Everything but the modifiers is copied, so the base slider still sees the true press
    // position, click count and drag state.
    return { e.source,
             e.position,
             e.mods.withoutFlags (juce::ModifierKeys::altModifier),
             e.pressure,
             e.orientation,
             e.rotation,
             e.tiltX,
             e.tiltY,
             e.eventComponent,
             e.originalComponent,
             e.eventTime,
             e.mouseDownPosition,
             e.mouseDownTime,
             e.getNumberOfClicks(),
             e.mouseWasDraggedSinceMouseDown() };
}
} // namespace

RangeKnobSlider::RangeKnobSlider (EditorServices* editorToUse,
                                  juce::Label* valueLabelToUse,
                                  juce::AudioProcessorValueTreeState& parameterTree,
                                  const juce::String& parameterIDToUse,
                                  const juce::String& rangeParameterIDToUse)
    : apvts (&parameterTree), parameterID (parameterIDToUse), rangeParameterID (rangeParameterIDToUse)
{
    // These two members are inherited, so they cannot go in the initialiser list.
    editor = editorToUse;
    valueLabel = valueLabelToUse;
}

RangeKnobSlider::~RangeKnobSlider()
{
    // A knob destroyed in the middle of a range drag must not leave the host with an open gesture.
    // The parameter therefore has to outlive the knob.
    endRangeGesture();
}

juce::RangedAudioParameter* RangeKnobSlider::mainParameter() const
{
    // Null for an empty or unknown ID; callers must check.
    return parameterID.isEmpty() ? nullptr : apvts->getParameter (parameterID);
}

juce::RangedAudioParameter* RangeKnobSlider::rangeParameter() const
{
    return rangeParameterID.isEmpty() ? nullptr : apvts->getParameter (rangeParameterID);
}

EditorServices* RangeKnobSlider::parentWindow() const
{
    // The window may hold the knob in one of its parts rather than directly.
    return findParentComponentOfClass<EditorServices>();
}

//==============================================================================
juce::String RangeKnobSlider::rangeValueText() const
{
    auto* range = rangeParameter();
    if (range == nullptr)
        return {};

    const float value = plainValueOf (*range);
    const auto suffix = getTextValueSuffix();

    // The unit comes from the knob's own suffix: 1500 with " Hz" is shown as 1.5 with " kHz", and
    // -60 dB or less as "-inf dB".
    if (suffix == " dB" && value <= -60.0f)
        return "-inf" + suffix;
    if (suffix == " ms" && value >= 1000.0f)
        return formatZeroValueToString (value / 1000.0f) + " s";
    if (suffix == " Hz" && value >= 1000.0f)
        return formatZeroValueToString (value / 1000.0f) + " kHz";
    return formatZeroValueToString (value) + suffix;
}

void RangeKnobSlider::showRangeValue()
{
    if (rangeParameter() == nullptr || valueLabel == nullptr)
        return;

    valueLabel->setText (rangeValueText(), juce::dontSendNotification);
    valueLabel->setVisible (true);
    // False keeps the label from taking the keyboard focus.
    valueLabel->toFront (false);
}

//==============================================================================
void RangeKnobSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);

    auto* window = parentWindow();
    if (window == nullptr || valueLabel == nullptr)
        return;

    if (e.mods.isAltDown() && rangeParameter() != nullptr)
        showRangeValue();
    else
        window->showLabel (valueLabel);
}

void RangeKnobSlider::mouseDown (const juce::MouseEvent& e)
{
    // Fixed for the whole press, so letting go of Alt halfway does not turn a range drag into a
    // plain one.
    isRangeDrag = e.mods.isAltDown() && rangeParameter() != nullptr;

    // Recorded on every press so that Alt pressed later in a plain drag
    // measures its first range step from where the pointer really was.
    lastDragPosition = e.position;
    draggedValue.reset();
    draggedRangeParameter = nullptr;

    if (isRangeDrag)
    {
        // From here on the companion has a value of its own; otherwise the next plain drag would
        // overwrite it.
        rangeFollowsValue = false;

        if (parentWindow() != nullptr)
            showRangeValue();
        // The base slider never learns of this press, so mouseUp() must not send it the release
        // either.
        return;
    }

    juce::Slider::mouseDown (withoutAlt (e));

    if (canShowLabel())
        editor->showLabel (valueLabel);
}

void RangeKnobSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (rangeParameter() != nullptr && (e.mods.isAltDown() || isRangeDrag))
        rangeStep (e);
    else
        plainDrag (e);
}

void RangeKnobSlider::rangeStep (const juce::MouseEvent& e)
{
    auto* range = rangeParameter();
    const auto knobHeight = (float) getHeight();
    // Updated before the early return, so a skipped step is not added to the next one.
    const auto previousPosition = std::exchange (lastDragPosition, e.position);

    if (range == nullptr || knobHeight <= 0.0f)
        return;

    // Screen y grows downward, so moving up gives a positive step. On a 100 pixel knob, 20 pixels
    // up is 0.2 of its height and adds 0.1 to the normalised value.
    const float upwardMovement = (previousPosition.y - e.position.y) / knobHeight;
    const float startValue = draggedRangeParameter == range ? draggedRange : range->getValue();
    const float newValue = juce::jlimit (0.0f, 1.0f, startValue + rangeChangePerKnobHeight * upwardMovement);

    // A knob re-bound during the drag closes the gesture on the old parameter before opening one
    // on the new.
    if (rangeGestureActive && rangeGestureParameter != range)
        endRangeGesture();

    // Opened at the first step rather than at the press, so an Alt click without movement creates
    // no gesture.
    if (! rangeGestureActive)
    {
        range->beginChangeGesture();
        rangeGestureParameter = range;
        rangeGestureActive = true;
    }

    range->setValueNotifyingHost (newValue);
    // As stored, after the parameter's own snapping to its step.
    draggedRangeParameter = range;
    draggedRange = range->getValue();

    if (parentWindow() != nullptr && valueLabel != nullptr && valueLabel->isVisible())
        valueLabel->setText (rangeValueText(), juce::dontSendNotification);

    // The base slider's value has not changed, so the ring needs its own repaint request.
    repaint();
}

void RangeKnobSlider::plainDrag (const juce::MouseEvent& e)
{
    lastDragPosition = e.position;

    if (auto* window = parentWindow(); window != nullptr && valueLabel != nullptr)
        window->showLabel (valueLabel);

    // Alt only reaches here on a knob without a range companion; the framework
    // would take it as a switch to velocity dragging.
    if (isEnabled())
    {
        juce::Slider::mouseDrag (withoutAlt (e));
        draggedValue = getValue();
    }

    if (auto* range = rangeParameter(); range != nullptr && rangeFollowsValue)
    {
        // The companion is set to the same plain value, converted through its own range. Recording
        // the result lets a range step later in this press continue from it.
        range->setValueNotifyingHost (range->convertTo0to1 ((float) getValue()));
        draggedRangeParameter = range;
        draggedRange = range->getValue();
    }
}

// If the drag left the knob at 0.7 and automation then moved it to 0.3, the release puts 0.7 back.
// Synchronous notification makes listeners act on that before this method returns. The companion
// is restored only if it is still the parameter that was dragged, so re-binding cannot carry an
// old value over to a new one.
void RangeKnobSlider::keepWhatTheDragMade()
{
    // The window's attachment moves the knob whenever its parameter changes,
    // also under a dragging hand; the next drag event would take it back,
    // but a release can come first.
    if (draggedValue.has_value() && getValue() != *draggedValue)
        setValue (*draggedValue, juce::sendNotificationSync);

    if (auto* range = rangeParameter(); range != nullptr && range == draggedRangeParameter && range->getValue() != draggedRange)
        range->setValueNotifyingHost (draggedRange);

    draggedValue.reset();
    draggedRangeParameter = nullptr;
}

void RangeKnobSlider::endRangeGesture()
{
    // Does nothing when no gesture is open, so it can be called again freely, as mouseUp() and the
    // destructor do.
    if (rangeGestureActive && rangeGestureParameter != nullptr)
        rangeGestureParameter->endChangeGesture();

    rangeGestureActive = false;
    rangeGestureParameter = nullptr;
}

void RangeKnobSlider::mouseUp (const juce::MouseEvent& e)
{
    // Before the gestures close, so the host records these writes with the drag.
    keepWhatTheDragMade();
    endRangeGesture();

    if (isRangeDrag)
    {
        isRangeDrag = false;
        return;
    }

    juce::Slider::mouseUp (withoutAlt (e));

    // The label stays up while the pointer is still over the knob or one of its children.
    if (canShowLabel() && ! isMouseOver (true))
        hideValueLabel();

    isRangeDrag = false;
}

void RangeKnobSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);

    auto* main = mainParameter();
    auto* range = rangeParameter();
    if (main == nullptr || range == nullptr)
        return;

    range->beginChangeGesture();
    // The companion takes the main parameter's normalised default, not its own, so both land on
    // the same position and the span closes.
    range->setValueNotifyingHost (main->getDefaultValue());
    range->endChangeGesture();
    rangeFollowsValue = true;
    repaint();
}

//==============================================================================
void RangeKnobSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    auto* main = mainParameter();
    auto* range = rangeParameter();
    if (main == nullptr || range == nullptr)
        return;

    // Both positions are normalised and read from the parameters, not from the slider.
    const float mainPosition = main->getValue();
    const float rangePosition = range->getValue();
    if (std::abs (mainPosition - rangePosition) <= spanTolerance)
        return;

    const float radius = (float) juce::jmin (getWidth(), getHeight()) * outerRadiusProportion;
    // Below a pixel there is nothing to see, and the marker's width divides by the radius.
    if (radius < 1.0f)
        return;

    const auto rotary = getRotaryParameters();
    const auto angleOf = [&rotary] (float position) {
        return rotary.startAngleRadians + position * (rotary.endAngleRadians - rotary.startAngleRadians);
    };
    const float valueAngle = angleOf (mainPosition);
    const float rangeAngle = angleOf (rangePosition);

    const auto circle = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f)
                            .withCentre ({ (float) getWidth() * 0.5f, (float) getHeight() * 0.5f });
    const auto fillRingSegment = [&] (float fromAngle, float toAngle, juce::Colour colour) {
        juce::Path segment;
        segment.addPieSegment (circle, fromAngle, toAngle, innerRadiusProportion);
        g.setColour (colour);
        g.fillPath (segment);
    };

    // An angle of 1 / radius spans one pixel of arc at the outer edge, so the marker is two pixels
    // wide there at any knob size.
    const float markerHalfWidth = 1.0f / radius;
    fillRingSegment (rangeAngle - markerHalfWidth, rangeAngle + markerHalfWidth, rangeMarkerColour);
    // Drawn after the marker, so it covers the marker's inner part. The angles are sorted because
    // the companion may lie on either side: value 0.25 and companion 0.75 give a green segment,
    // swapped they give a red one.
    fillRingSegment (juce::jmin (valueAngle, rangeAngle),
                     juce::jmax (valueAngle, rangeAngle),
                     rangePosition > mainPosition ? rangeAboveColour : rangeBelowColour);
}

//==============================================================================
void RangeKnobSlider::setParameterIDs (const juce::String& newParameterID, const juce::String& newRangeParameterID)
{
    // The IDs must change first, since the lookups below read them.
    parameterID = newParameterID;
    rangeParameterID = newRangeParameterID;

    auto* main = mainParameter();
    auto* range = rangeParameter();

    if (main != nullptr && range != nullptr)
    {
        // Silent, because the value comes from the parameter and must not be reported as an edit.
        setValue (plainValueOf (*main), juce::dontSendNotification);
        // A span that is already closed makes the companion follow again; an open one is left for
        // the user to move.
        rangeFollowsValue = std::abs (main->getValue() - range->getValue()) < spanTolerance;
    }
    else
    {
        rangeFollowsValue = true;
    }

    repaint();
}

void RangeKnobSlider::setRangeToTypedValue (juce::AudioProcessorValueTreeState& tree, float typedValue)
{
    auto* main = tree.getParameter (parameterID);
    auto* range = tree.getParameter (rangeParameterID);
    if (main == nullptr || range == nullptr || std::isnan (typedValue))
        return;

    // Converted with the main parameter's range, so the companion lands where the knob would for
    // that number. NaN is turned away above because clamping would let it through.
    range->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, main->convertTo0to1 (typedValue)));
}
