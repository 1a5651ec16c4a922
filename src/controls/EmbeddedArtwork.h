#pragma once

#include <juce_graphics/juce_graphics.h>

// The artwork and display font compiled into the plug-in. The images are
// drawn at four times the 800 x 600 design size; windows draw copies scaled
// to their current size (scaleArtwork) and redraw them only when the size or
// the page changes.
namespace EmbeddedArtwork
{
/** The artwork of page 1..8; page 1's for any other page. */
juce::Image pageBackground (int page);

juce::Image fxModulePopupBackground();
juce::Image aiGenPopupBackground();

/** The display font; null when it cannot be read. Callers keep the result
    rather than make it for every layout. */
juce::Typeface::Ptr makeLabelTypeface();

/** `source` stretched to width x height. Large reductions go in halving
    steps, each averaging 2 x 2 pixels, so thin outlines stay smooth instead
    of breaking up as they would in one bilinear step, and a resize stays
    quick. */
juce::Image scaleArtwork (const juce::Image& source, int width, int height);
} // namespace EmbeddedArtwork
