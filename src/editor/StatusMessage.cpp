/*
 * Keeps a label on screen for a counted number of ticks: show sets the text and the count, tick
 * runs the count down and hides the label, and layOut sizes it from the design space.
 */
#include "StatusMessage.h"

namespace
{
constexpr float messageFontHeight = 12.0f;
constexpr int messageWidth = 200, messageHeight = 30, messageTop = 250;
} // namespace

StatusMessage::StatusMessage()
{
    setVisible (false);
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, juce::Colours::black);
}

void StatusMessage::show (const juce::String& message, int ticks)
{
    setText (message, juce::dontSendNotification);
    setVisible (true);
    statusMessageTicks = ticks;
}

void StatusMessage::tick()
{
    // The first test stops the count at 0, so later ticks do nothing; after show with 2 ticks, the
    // second tick hides the label.
    if (statusMessageTicks > 0 && --statusMessageTicks == 0)
        setVisible (false);
}

void StatusMessage::layOut (juce::Rectangle<int> window, const DesignSpace& space)
{
    setBounds (window.getWidth() / 2 - space.length ((float) messageWidth) / 2,
               space.offsetY + space.length ((float) messageTop),
               space.length ((float) messageWidth),
               space.length ((float) messageHeight));
    setFont (juce::Font (messageFontHeight * space.scale, juce::Font::bold));
}
