/*
 * Draws the interface icons as vector paths around the centre of the rectangle each is given. Most
 * marks gather their lines in one path and stroke it through a shared helper, while the gear and
 * the robot's eyes are filled shapes. The burger and save icons have fixed dimensions; the others
 * scale with their rectangle, but the stroke width stays constant for all of them.
 */
#include "ArtworkIcons.h"

#include "ArtworkStyle.h"

namespace
{
using namespace ArtworkStyle;

const juce::PathStrokeType lineStroke { outlineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };

// The width is in the graphics context's units, so enlarging an icon's area lengthens its lines
// without thickening them.
void strokeInk (juce::Graphics& g, const juce::Path& path)
{
    g.setColour (ink);
    g.strokePath (path, lineStroke);
}

// Angles are in radians clockwise from twelve o'clock, so angle 0 lies straight above the centre.
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}
} // namespace

namespace ArtworkIcons
{
void burger (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    // With a 1.5 stroke, rows 3.75 apart leave 2.25 clear between the bars. These sizes ignore the
    // area, which only supplies the centre.
    const float halfWidth = 5.5f, spacing = 3.75f;
    juce::Path lines;
    for (int row = -1; row <= 1; ++row)
    {
        const float y = c.y + (float) row * spacing;
        lines.startNewSubPath (c.x - halfWidth, y);
        lines.lineTo (c.x + halfWidth, y);
    }
    strokeInk (g, lines);
}

void save (juce::Graphics& g, juce::Rectangle<float> area)
{
    // A tray with an arrow dropping into it: "keep this".
    const auto c = area.getCentre();
    juce::Path icon;
    // The tray is one open line: down the left wall, along the floor and up the right wall.
    icon.startNewSubPath (c.x - 5.5f, c.y + 1.5f);
    icon.lineTo (c.x - 5.5f, c.y + 5.0f);
    icon.lineTo (c.x + 5.5f, c.y + 5.0f);
    icon.lineTo (c.x + 5.5f, c.y + 1.5f);
    // The shaft and both halves of the arrowhead meet at c.y + 1.5, level with the tray's rim and
    // 3.5 above its floor.
    icon.startNewSubPath (c.x, c.y - 6.0f);
    icon.lineTo (c.x, c.y + 1.5f);
    icon.startNewSubPath (c.x - 3.25f, c.y - 1.75f);
    icon.lineTo (c.x, c.y + 1.5f);
    icon.lineTo (c.x + 3.25f, c.y - 1.75f);
    strokeInk (g, icon);
}

void chevron (juce::Graphics& g, juce::Rectangle<float> area, bool pointsRight)
{
    const auto c = area.getCentre();
    // The mark is twice as tall as it is wide: a shorter side of 25 gives size 4, so it spans 8
    // vertically and 4 horizontally. Direction mirrors only the x offsets, which keeps both arrows
    // centred alike.
    const float size = juce::jmin (area.getWidth(), area.getHeight()) * 0.16f;
    const float direction = pointsRight ? 1.0f : -1.0f;
    juce::Path mark;
    mark.startNewSubPath (c.x - direction * size * 0.5f, c.y - size);
    mark.lineTo (c.x + direction * size * 0.5f, c.y);
    mark.lineTo (c.x - direction * size * 0.5f, c.y + size);
    strokeInk (g, mark);
}

void gear (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    const float outer = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    // Root is the radius of the valleys between teeth: an area 20 across gives outer 10 and root
    // 7.4.
    const float root = outer * 0.74f;
    constexpr int teeth = 8;
    const float pitch = juce::MathConstants<float>::twoPi / (float) teeth;
    juce::Path body;
    for (int tooth = 0; tooth < teeth; ++tooth)
    {
        const float a = (float) tooth * pitch;
        // Each tooth is centred on its angle and begins half a pitch earlier, in the middle of the
        // valley. That extra point keeps the valley near the root circle instead of cutting
        // straight across it.
        const auto rootStart = polar (c, root, a - pitch * 0.5f);
        if (tooth == 0)
            body.startNewSubPath (rootStart);
        else
            body.lineTo (rootStart);
        // The flanks narrow from 0.24 of a pitch either side at the root to 0.16 at the tip; with
        // a 45 degree pitch that is 10.8 and 7.2 degrees.
        body.lineTo (polar (c, root, a - pitch * 0.24f));
        body.lineTo (polar (c, outer, a - pitch * 0.16f));
        body.lineTo (polar (c, outer, a + pitch * 0.16f));
        body.lineTo (polar (c, root, a + pitch * 0.24f));
    }
    body.closeSubPath();
    body.addEllipse (juce::Rectangle<float> (outer * 0.72f, outer * 0.72f).withCentre (c));
    // Even-odd filling turns the ellipse inside the body into a hole, whichever way the two
    // outlines wind. Non-zero winding could fill the hub solid.
    body.setUsingNonZeroWinding (false);
    g.setColour (ink);
    g.fillPath (body);
}

void robotFace (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    // The face is laid out on a 24-unit grid. The head sits 2 units below centre to make room for
    // the antenna, so its top is 4 units above the centre and its bottom 8 below.
    const float unit = juce::jmin (area.getWidth(), area.getHeight()) / 24.0f;
    const auto head = juce::Rectangle<float> (16.0f * unit, 12.0f * unit).withCentre (c.translated (0.0f, 2.0f * unit));
    juce::Path outline;
    outline.addRoundedRectangle (head, 3.0f * unit);
    outline.startNewSubPath (c.x, head.getY());
    outline.lineTo (c.x, head.getY() - 3.0f * unit);
    // Ears.
    outline.startNewSubPath (head.getX(), head.getCentreY() - 2.0f * unit);
    outline.lineTo (head.getX() - 1.8f * unit, head.getCentreY() - 2.0f * unit);
    outline.lineTo (head.getX() - 1.8f * unit, head.getCentreY() + 2.0f * unit);
    outline.lineTo (head.getX(), head.getCentreY() + 2.0f * unit);
    outline.startNewSubPath (head.getRight(), head.getCentreY() - 2.0f * unit);
    outline.lineTo (head.getRight() + 1.8f * unit, head.getCentreY() - 2.0f * unit);
    outline.lineTo (head.getRight() + 1.8f * unit, head.getCentreY() + 2.0f * unit);
    outline.lineTo (head.getRight(), head.getCentreY() + 2.0f * unit);
    strokeInk (g, outline);

    g.setColour (ink);
    const float eyeY = head.getCentreY() - 1.0f * unit;
    g.fillEllipse (juce::Rectangle<float> (3.0f * unit, 3.0f * unit).withCentre ({ c.x - 3.6f * unit, eyeY }));
    g.fillEllipse (juce::Rectangle<float> (3.0f * unit, 3.0f * unit).withCentre ({ c.x + 3.6f * unit, eyeY }));
    // The antenna's ball has a radius of 1.3 units and its centre is 0.8 beyond the end of the
    // stem, so the two overlap without a gap.
    g.fillEllipse (juce::Rectangle<float> (2.6f * unit, 2.6f * unit).withCentre ({ c.x, head.getY() - 3.8f * unit }));
    juce::Path mouth;
    mouth.startNewSubPath (c.x - 3.0f * unit, head.getCentreY() + 2.8f * unit);
    mouth.lineTo (c.x + 3.0f * unit, head.getCentreY() + 2.8f * unit);
    strokeInk (g, mouth);
}

void snowflake (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto c = area.getCentre();
    // Stopping at 0.42 of the shorter side leaves room for the rounded stroke ends: in an area of
    // 20 the spokes reach 8.4, plus 0.75 of stroke.
    const float radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.42f;
    juce::Path flake;
    for (int spoke = 0; spoke < 6; ++spoke)
    {
        const float a = (float) spoke * juce::MathConstants<float>::pi / 3.0f;
        flake.startNewSubPath (c);
        flake.lineTo (polar (c, radius, a));
        // One pair of barbs two thirds of the way out.
        const auto fork = polar (c, radius * 0.58f, a);
        const float barb = radius * 0.36f;
        // The barb angles are offsets from the spoke's own direction, about 43 degrees to each
        // side, so both lean outwards. Their tips reach roughly 0.84 of the radius along the spoke
        // and stay short of its end.
        flake.startNewSubPath (fork.getPointOnCircumference (barb, a - 0.75f));
        flake.lineTo (fork);
        flake.lineTo (fork.getPointOnCircumference (barb, a + 0.75f));
    }
    strokeInk (g, flake);
}

void closeCross (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The inset applies to each side, so 52% of the width and height remains: an area of 25 leaves
    // a box of 13. An area that isn't square gives a cross with unequal angles.
    const auto box = area.reduced (area.getWidth() * 0.24f, area.getHeight() * 0.24f);
    juce::Path cross;
    cross.startNewSubPath (box.getTopLeft());
    cross.lineTo (box.getBottomRight());
    cross.startNewSubPath (box.getTopRight());
    cross.lineTo (box.getBottomLeft());
    g.setColour (ink);
    g.strokePath (cross, lineStroke);
}
} // namespace ArtworkIcons
