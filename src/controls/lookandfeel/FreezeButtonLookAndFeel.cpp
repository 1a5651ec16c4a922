#include "FreezeButtonLookAndFeel.h"

#include "editor/EditorLayout.h"

namespace
{
// The artwork's snowflake: six spokes with one pair of barbs each, in the
// disc's inner area.
constexpr float flakeRadiusShare = 0.42f; // of the icon area inside the disc's 5-unit margin
constexpr float forkShare = 0.58f;
constexpr float barbShare = 0.36f;
constexpr float barbAngle = 0.75f;
constexpr float iconMargin = 5.0f;
constexpr float flakeStroke = 2.0f;
constexpr float ringStroke = 2.0f;

juce::Path snowflake (juce::Point<float> centre, float radius)
{
    juce::Path flake;
    for (int spoke = 0; spoke < 6; ++spoke)
    {
        const float angle = (float) spoke * juce::MathConstants<float>::pi / 3.0f;
        flake.startNewSubPath (centre);
        flake.lineTo (centre.getPointOnCircumference (radius, angle));
        const auto fork = centre.getPointOnCircumference (radius * forkShare, angle);
        flake.startNewSubPath (fork.getPointOnCircumference (radius * barbShare, angle - barbAngle));
        flake.lineTo (fork);
        flake.lineTo (fork.getPointOnCircumference (radius * barbShare, angle + barbAngle));
    }
    return flake;
}
} // namespace

void FreezeButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool, bool)
{
    // Off leaves the artwork's icon alone; hover and press change nothing.
    if (! button.getToggleState())
        return;

    const auto s = scale;
    const juce::Point<float> centre { (float) button.getWidth() * 0.5f, EditorLayout::roundButtonDiscDrop * s };
    const auto disc = juce::Rectangle<float> (EditorLayout::roundButtonDiscDiameter * s, EditorLayout::roundButtonDiscDiameter * s)
                          .withCentre (centre);

    g.setColour (juce::Colour (discColour));
    g.fillEllipse (disc);

    const auto flakeRadius = (EditorLayout::roundButtonDiscDiameter - 2.0f * iconMargin) * flakeRadiusShare * s;
    g.setColour (juce::Colour (flakeColour));
    g.strokePath (snowflake (centre, flakeRadius),
                  juce::PathStrokeType (flakeStroke * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // On the disc's own edge: the button leaves little room above the disc.
    g.setColour (juce::Colour (ringColour));
    g.drawEllipse (disc.reduced (ringStroke * 0.5f * s), ringStroke * s);
}

void FreezeButtonLookAndFeel::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool)
{
}
