#pragma once

#include "ArtworkFonts.h"

// Draws stand-ins for the controls that lie over the page artwork (knob arcs
// and pointers, meter segments, slider thumbs, sync LEDs, progress bars,
// value texts) as their look-and-feels draw them, so a check image shows the
// window as the user sees it. Only for looking at; never shipped.
void drawControlPreview (juce::Graphics& g, const ArtworkFonts& fonts);
