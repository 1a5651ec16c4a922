#include "HorizontalSliderLookAndFeel.h"

#include <cmath>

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
    const auto tw = thumbWidth * s;
    const auto th = thumbHeight * s;
    // x..x + width is where the thumb's centre travels; the track reaches
    // half a thumb further on each side, so the thumb never hangs over it.
    const auto left = (float) x - tw * 0.5f;
    const auto right = (float) (x + width) + tw * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;
    const auto trackTop = centreY - 2.0f * s;
    const auto trackHeight = 4.0f * s;
    const auto trackCorner = 2.0f * s;

    g.setColour (findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (left, trackTop, right - left, trackHeight, trackCorner);

    const auto centreX = sliderPos;
    g.setColour (findColour (juce::Slider::backgroundColourId));
    g.fillRoundedRectangle (left, trackTop, juce::jlimit (left, right, centreX) - left, trackHeight, trackCorner);

    g.setColour (findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (centreX - tw * 0.5f, centreY - th * 0.5f, tw, th, th * 0.5f);

    g.setColour (juce::Colours::black);
    g.fillRect (centreX - 3.0f * s, centreY - th * 0.5f, 2.0f * s, th);
    g.fillRect (centreX + s, centreY - th * 0.5f, 2.0f * s, th);
}

juce::Slider::SliderLayout HorizontalSliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    auto layout = juce::LookAndFeel_V4::getSliderLayout (slider);
    if (slider.getSliderStyle() != juce::Slider::LinearHorizontal)
        return layout;

    // Whole pixels, rounded up so the thumb stays on the slider; at least one
    // pixel of travel is left, since the framework divides by it.
    const auto bounds = slider.getLocalBounds();
    const auto halfThumb = (int) std::ceil (0.5f * thumbWidth * scale);
    layout.sliderBounds = bounds.reduced (juce::jlimit (0, juce::jmax (0, (bounds.getWidth() - 1) / 2), halfThumb), 0);
    return layout;
}
