/*
 * Paints a button as a black-rimmed disc whose fill shows its toggle state.
 */
#include "SyncButtonLookAndFeel.h"

void SyncButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // Hover and press change nothing: the disc only ever shows the state.
    const auto s = scale;
    // At scale 1 the disc spans 2 to 14 and its rim, centred on that edge, 1 to 15.
    const juce::Rectangle<float> disc { 2.0f * s, 2.0f * s, 12.0f * s, 12.0f * s };

    g.setColour (juce::Colour (button.getToggleState() ? onColour : offColour));
    g.fillEllipse (disc);
    g.setColour (juce::Colours::black);
    g.drawEllipse (disc, 2.0f * s);
}

void SyncButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Hover and press are passed on as false.
    juce::LookAndFeel_V2::drawButtonText (g, button, false, false);
}
