/*
 * Loads the artwork's typefaces and draws captions as filled outlines instead of laid-out text.
 * Both drawing and measuring turn the text into a path through the same helper, so a width
 * measured for layout matches the ink that is later painted.
 */
#include "ArtworkFonts.h"

namespace
{
// Appends to the error text instead of replacing it, so one string can gather the failures of
// several calls; a failed load returns a null face.
juce::Typeface::Ptr loadFace (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock data;
    if (! file.loadFileAsData (data) || data.getSize() == 0)
    {
        error << "cannot read font " << file.getFullPathName() << "\n";
        return {};
    }
    auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (face == nullptr)
        error << "not a usable font: " << file.getFullPathName() << "\n";
    return face;
}

/** Font height that gives the wanted cap height, from the face's own 'H'. */
juce::Font fontFor (const TextStyle& style)
{
    const juce::Font unit = juce::Font (style.face).withHeight (100.0f);
    juce::GlyphArrangement probe;
    probe.addLineOfText (unit, "H", 0.0f, 0.0f);
    juce::Path outline;
    probe.createPath (outline);
    // Outline height is proportional to font height: an H 70 units tall at height 100 makes a cap
    // height of 7 need height 10. The floor of 1 prevents a division by zero when the face draws
    // nothing for H.
    const float capAtHundred = juce::jmax (1.0f, outline.getBounds().getHeight());
    return juce::Font (style.face)
        .withHeight (style.capHeight * 100.0f / capAtHundred)
        .withExtraKerningFactor (style.tracking);
}

juce::Path captionPath (const juce::String& text, const TextStyle& style)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (fontFor (style), text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}
} // namespace

juce::String ArtworkFonts::load (const juce::File& labelFile, const juce::File& displayFile, const juce::File& captionFile)
{
    // A failure doesn't stop the remaining loads, so the message can name all the unusable files
    // at once.
    juce::String error;
    label = loadFace (labelFile, error);
    display = loadFace (displayFile, error);
    caption = loadFace (captionFile, error);
    return error;
}

float captionWidth (const juce::String& text, const TextStyle& style)
{
    return captionPath (text, style).getBounds().getWidth();
}

void drawCaption (juce::Graphics& g, const juce::String& text, const TextStyle& style,
                  float anchorX, float centreY, juce::Justification justification)
{
    auto path = captionPath (text, style);
    const auto ink = path.getBounds();
    // Subtracting the ink's own x removes the first glyph's side bearing. With ink starting at 1,
    // 20 wide, and an anchor of 100, left is 99; centring makes it 89, so the ink spans 90 to 110.
    float left = anchorX - ink.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        left -= ink.getWidth() * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        left -= ink.getWidth();
    // The baseline sits at y 0 of the path; capitals rise capHeight above it.
    const float baseline = centreY + style.capHeight * 0.5f;
    g.setColour (style.colour);
    g.fillPath (path, juce::AffineTransform::translation (left, baseline));
}
