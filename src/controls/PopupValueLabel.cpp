/*
 * Turns a control's current value into display text, refreshed by a timer that the constructor
 * starts. Each tick runs updateValue(), which works out what kind of control is bound, reads its
 * value and passes slider values to formatValue(). That function picks unit and scaling from the
 * parameter ID alone, so the wording of an ID decides how its value reads. Until both public
 * pointers are set, ticks leave the text as it is.
 */
#include "PopupValueLabel.h"

#include "PopupRowControls.h"

#include <initializer_list>

namespace
{
constexpr int pollPeriodMs = 16;

juce::String twoDecimals (double value)
{
    // No "-0.00": anything that rounds to zero is shown as zero.
    if (std::abs (value) < 0.005)
        return "0.00";
    return juce::String (value, 2);
}

bool containsAny (const juce::String& id, std::initializer_list<const char*> words)
{
    for (const auto* word : words)
        if (id.contains (word))
            return true;
    return false;
}

juce::String decibels (double value)
{
    return value <= -60.0 ? juce::String ("-inf dB") : twoDecimals (value) + " dB";
}

juce::String thousandsSwitch (double value, const char* unit, const char* thousandUnit)
{
    // The unit is chosen before rounding: 1500 with Hz reads "1.50 kHz", 1000 with ms reads "1.00
    // s", 250 with ms reads "250.00 ms".
    return value >= 1000.0 ? juce::String (value / 1000.0, 2) + thousandUnit : twoDecimals (value) + unit;
}
} // namespace

PopupValueLabel::PopupValueLabel()
{
    setJustificationType (juce::Justification::centredRight);
    setColour (juce::Label::textColourId, juce::Colours::black);
    startTimer (pollPeriodMs);
}

PopupValueLabel::~PopupValueLabel()
{
    stopTimer();
}

juce::String PopupValueLabel::formatValue (double value, const juce::String& id)
{
    // Whole IDs first: these contain "delay" but are no times.
    if (id == "delayFeedback" || id == "delayFeedbackRange")
        return twoDecimals (value);
    if (id == "delayPingPong" || id == "delayPingPongDirection")
        return value > 0.5 ? "On" : "Off";
    if (id == "delayInput" || id == "delayOutput")
        return decibels (value);
    if (id == "reverbTail")
        return twoDecimals (value) + " s";

    // Matching is case-sensitive and the first list that hits wins, so the order of these tests
    // matters.
    if (containsAny (id, { "freq", "Freq" }))
        return thousandsSwitch (value, " Hz", " kHz");
    if (containsAny (id, { "time", "Time", "delay", "Delay", "attack", "Attack", "release", "Release" }))
        return thousandsSwitch (value, " ms", " s");
    if (containsAny (id, { "gain", "Gain", "vol", "Vol", "Input", "input", "Output", "output" }))
        return decibels (value);
    if (containsAny (id, { "mix", "Mix", "depth", "Depth", "tone", "Tone", "warmth", "Warmth", "flutter", "Flutter", "diffuse", "Diffuse" }))
        return twoDecimals (value) + " %";
    return twoDecimals (value);
}

void PopupValueLabel::updateValue()
{
    if (control == nullptr || apvts == nullptr)
        return;

    juce::String text;
    if (auto* rangeSlider = dynamic_cast<PopupRangeSlider*> (control))
    {
        // A timer tick carries no mouse event, so the live key state is queried. Both values share
        // the main parameter's unit.
        const auto showRangeValue = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
        text = formatValue (showRangeValue ? rangeSlider->rangeValue : rangeSlider->getMinValue(), parameterID);
    }
    else if (auto* slider = dynamic_cast<juce::Slider*> (control))
    {
        text = formatValue (slider->getValue(), parameterID);
    }
    else if (auto* button = dynamic_cast<juce::Button*> (control))
    {
        text = button->getToggleState() ? "On" : "Off";
    }

    // A control of any other kind leaves the text empty, which clears the label.
    if (text != getText())
        setText (text, juce::dontSendNotification);
}
