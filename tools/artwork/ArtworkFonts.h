#pragma once

#include <juce_graphics/juce_graphics.h>

// The typefaces of the artwork: the embedded label font itself plus two
// neighbours of the same family for the title and the small captions.
struct ArtworkFonts
{
    juce::Typeface::Ptr label;   // the font the plug-in embeds
    juce::Typeface::Ptr display; // the product title
    juce::Typeface::Ptr caption; // small captions and scale figures

    /** Loads the three faces; returns an empty string on success or a message naming what failed. */
    juce::String load (const juce::File& labelFile, const juce::File& displayFile, const juce::File& captionFile);
};

// A type role: face, cap height in design units, and letter spacing as a
// fraction of the font height.
struct TextStyle
{
    juce::Typeface::Ptr face;
    float capHeight;
    float tracking;
    juce::Colour colour;
};

// Draws a single line of text whose capitals are vertically centred on
// centreY; anchorX is the left edge, the centre or the right edge of the ink
// as the justification says. Centring on the capitals (not on the font's
// ascent and descent) lines captions up with the icons and discs beside them.
void drawCaption (juce::Graphics& g, const juce::String& text, const TextStyle& style,
                  float anchorX, float centreY, juce::Justification justification);

/** The ink width of a caption in design units. */
float captionWidth (const juce::String& text, const TextStyle& style);
