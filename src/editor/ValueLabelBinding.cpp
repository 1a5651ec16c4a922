/*
 * Words a control's value and writes it into the bound label, either once as the label appears or
 * repeatedly while it is visible. Both paths go through text and differ in its limit flag.
 */
#include "ValueLabelBinding.h"

#include "ValueDisplay.h"

namespace
{
constexpr float valueLabelFontHeight = 12.0f;
constexpr juce::uint8 valueLabelBackgroundAlpha = 0xb2;
} // namespace

juce::String ValueLabelBinding::text (bool infAtLimit) const
{
    const auto value = control.getValue();

    switch (unit)
    {
        // This unit ignores infAtLimit: exactly -60 reads "-60.00 dB" either way. A knob with the
        // " dB" suffix reads "-inf dB" there when appearing.
        case Unit::decibels:
            return ValueDisplay::decibelLabelText (value);
        case Unit::percent:
            return ValueDisplay::knobLabelText (value, " %", infAtLimit);
        case Unit::knobSuffix:
            break;
    }
    return ValueDisplay::knobLabelText (value, control.getTextValueSuffix(), infAtLimit);
}

bool ValueLabelBinding::writeAppearingText (std::span<const ValueLabelBinding> bindings, juce::Label& label)
{
    // Labels are matched by address, not by content.
    for (const auto& binding : bindings)
        if (&binding.label == &label)
        {
            label.setText (binding.text (true), juce::dontSendNotification);
            return true;
        }
    return false;
}

void ValueLabelBinding::followControls (std::span<const ValueLabelBinding> bindings)
{
    for (const auto& binding : bindings)
        if (binding.label.isVisible())
            binding.label.setText (binding.text (false), juce::dontSendNotification);
}

void ValueLabelBinding::style (HoverableLabel& label, EditorServices& window, juce::Slider& target, juce::Component& owner)
{
    label.editor = &window;
    label.targetSlider = &target;
    label.setJustificationType (juce::Justification::centred);
    // A single or double click opens the editor, and losing focus keeps the typed text instead of
    // discarding it.
    label.setEditable (true, true, false);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::black.withAlpha (valueLabelBackgroundAlpha));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    owner.addChildComponent (label);
}

void ValueLabelBinding::applyFont (HoverableLabel& label, const DesignSpace& space)
{
    const juce::Font valueFont (valueLabelFontHeight * space.scale);
    if (label.getFont() != valueFont)
        label.setFont (valueFont);
}
