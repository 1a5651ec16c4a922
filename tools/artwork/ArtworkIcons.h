#pragma once

#include <juce_graphics/juce_graphics.h>

// Line icons, each drawn centred in the rectangle it is given and sized from
// that rectangle's shorter side, in the artwork's outline stroke.
namespace ArtworkIcons
{
void burger (juce::Graphics&, juce::Rectangle<float> area);
void save (juce::Graphics&, juce::Rectangle<float> area);
void chevron (juce::Graphics&, juce::Rectangle<float> area, bool pointsRight);
void gear (juce::Graphics&, juce::Rectangle<float> area);
void robotFace (juce::Graphics&, juce::Rectangle<float> area);
void snowflake (juce::Graphics&, juce::Rectangle<float> area);
void closeCross (juce::Graphics&, juce::Rectangle<float> area);
} // namespace ArtworkIcons
