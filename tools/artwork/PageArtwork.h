#pragma once

#include "ArtworkFonts.h"

// The main window's artwork for one page (1..8), drawn in design units into a
// context already scaled to the image.
void drawPageArtwork (juce::Graphics& g, const ArtworkFonts& fonts, int page);

// The two popup backgrounds: a shade over the whole window and a white panel
// that carries the popup's title area and close mark.
void drawModulePopupArtwork (juce::Graphics& g, const ArtworkFonts& fonts);
void drawGeneratorPopupArtwork (juce::Graphics& g, const ArtworkFonts& fonts);

// Outlines every layout rectangle over the artwork, for checking alignment by eye.
void drawLayoutOverlay (juce::Graphics& g);
void drawModulePopupOverlay (juce::Graphics& g);
void drawGeneratorPopupOverlay (juce::Graphics& g);
