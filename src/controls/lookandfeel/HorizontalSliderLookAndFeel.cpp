#include "HorizontalSliderLookAndFeel.h"

HorizontalSliderLookAndFeel::HorizontalSliderLookAndFeel()
{
    setColour (juce::Slider::trackColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::thumbColourId, juce::Colours::white);
}

void HorizontalSliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float, float,
                                                    juce::Slider::SliderStyle style, juce::Slider&)
{
    if (style != juce::Slider::LinearHorizontal)
        return;

    const auto s = scale;
    const auto left = (float) x;
    const auto right = (float) (x + width);
    const auto trackWidth = right - left;
    const auto centreY = (float) y + (float) height * 0.5f;
    const auto trackTop = centreY - 2.0f * s;
    const auto trackHeight = 4.0f * s;
    const auto trackCorner = 2.0f * s;

    g.setColour (findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (left, trackTop, trackWidth, trackHeight, trackCorner);

    const auto fillWidth = juce::jlimit (left, right, sliderPos) - left;
    g.setColour (findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (left, trackTop, fillWidth, trackHeight, trackCorner);

    // The thumb's centre travels half a thumb in from each end, so it never
    // hangs over the track's ends.
    const auto tw = thumbWidth * s;
    const auto th = thumbHeight * s;
    const auto proportion = trackWidth > 0.0f ? (sliderPos - left) / trackWidth : 0.0f;
    const auto firstCentre = left + tw * 0.5f;
    const auto lastCentre = right - tw * 0.5f;
    const auto centreX = firstCentre + proportion * (lastCentre - firstCentre);

    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (centreX - tw * 0.5f, centreY - th * 0.5f, tw, th, th * 0.5f);

    g.setColour (juce::Colours::black);
    g.fillRect (centreX - 3.0f * s, centreY - th * 0.5f, 2.0f * s, th);
    g.fillRect (centreX + s, centreY - th * 0.5f, 2.0f * s, th);
}
