/*
 * Paints sample controls at fixed, invented values straight from the editor's layout rectangles;
 * no live control or parameter is read. Each helper turns a position or level from 0 to 1 into an
 * angle, an offset or a count of lit segments and draws at once. The artwork must already be on
 * the Graphics, because these shapes are meant to land on its dark wells and tracks. Nothing here
 * scales, so coordinates stay in design units.
 */
#include "ControlPreview.h"

#include "ArtworkStyle.h"
#include "editor/EditorLayout.h"

#include <cmath>

namespace
{
namespace Layout = EditorLayout;
using EditorLayout::DesignRect;
using ArtworkStyle::rotaryEnd;
using ArtworkStyle::rotaryStart;

juce::Rectangle<float> toRect (const DesignRect& r) { return { r.x, r.y, r.width, r.height }; }

// Maps 0..1 linearly onto the knob sweep: 0 gives rotaryStart, 0.5 the middle and 1 rotaryEnd. The
// value is not clamped, so callers keep it in range.
float angleAt (float position) { return rotaryStart + position * (rotaryEnd - rotaryStart); }

void timeKnob (juce::Graphics& g, const DesignRect& knob, float position)
{
    // The half width is rounded down before the 0.95 factor, so a knob 81 wide gives 40 * 0.95 =
    // 38. The arc is a ring whose hole is 0.9 of its outer size.
    const float r = std::floor (knob.width * 0.5f) * 0.95f;
    juce::Path arc;
    arc.addPieSegment (toRect (knob).withSizeKeepingCentre (2.0f * r + 1.0f, 2.0f * r + 1.0f), rotaryStart, angleAt (position), 0.9f);
    g.setColour (juce::Colours::white);
    g.fillPath (arc);
}

void smallKnob (juce::Graphics& g, const DesignRect& knob, float position)
{
    const float r = knob.width * 0.5f * 0.95f;
    // Half the pointer's angle is 1 / r radians, so its width at the rim stays about 2 units
    // whatever the knob's size. It reaches inward to 0.6 of r.
    const float a = angleAt (position);
    juce::Path pointer;
    pointer.addPieSegment (toRect (knob).withSizeKeepingCentre (2.0f * r, 2.0f * r), a - 1.0f / r, a + 1.0f / r, 0.6f);
    g.setColour (juce::Colours::white);
    g.fillPath (pointer);
}

void meter (juce::Graphics& g, const DesignRect& area, float level)
{
    const float step = area.height / 21.0f;
    const float d = 20.0f * std::log10 (level) + 3.27f;
    // Maps -60..0 dB to 0..21 segments, rounding to nearest. Level 0.5 gives -6.02 + 3.27 = -2.75
    // dB, so 20 segments light. Level 0 makes the logarithm minus infinity, which the first test
    // catches before the cast to int.
    const int lit = d <= -60.0f ? 0 : d >= 0.0f ? 21 : (int) std::floor ((d + 60.0f) / 60.0f * 21.0f + 0.5f);
    for (int i = 0; i < 21; ++i)
    {
        // Segments fade towards the bottom, from 0.95 at index 18 to 0.05 at index 0; the top two
        // stay opaque.
        const float alpha = i >= 19 ? 1.0f : juce::jlimit (0.0f, 1.0f, 1.0f - (float) (19 - i) * 0.05f);
        const auto colour = i < lit ? (i == 20 ? juce::Colour (0xffff0021) : juce::Colours::white) : juce::Colours::black;
        g.setColour (colour.withAlpha (alpha));
        g.fillRect (juce::Rectangle<float> (area.x, area.bottom() - (float) (i + 1) * step, area.width, 5.95f));
    }
}

void sliderThumb (juce::Graphics& g, const DesignRect& slider, float position)
{
    const float tw = 18.75f, th = 7.9f, cy = slider.centreY();
    // The centre travels the slider's width less one thumb, so at 0 and at 1 the thumb ends flush
    // with the slider instead of hanging over it.
    const float cx = slider.x + tw * 0.5f + position * (slider.width - tw);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle ({ cx - tw * 0.5f, cy - th * 0.5f, tw, th }, th * 0.5f);
    g.setColour (juce::Colours::black);
    g.fillRect (juce::Rectangle<float> (cx - 3.0f, cy - th * 0.5f, 2.0f, th));
    g.fillRect (juce::Rectangle<float> (cx + 1.0f, cy - th * 0.5f, 2.0f, th));
}

void syncLed (juce::Graphics& g, const DesignRect& button, bool on)
{
    // This puts the LED's centre 8 units in from the button's top-left corner, the same point
    // drawSyncSwitch in the page artwork builds its bar around.
    const juce::Rectangle<float> led { button.x + 2.0f, button.y + 2.0f, 12.0f, 12.0f };
    g.setColour (juce::Colour (on ? 0xffff0021 : 0xff333333));
    g.fillEllipse (led);
    g.setColour (juce::Colours::black);
    g.drawEllipse (led, 2.0f);
}

void text (juce::Graphics& g, const ArtworkFonts& fonts, const juce::String& value, const DesignRect& area, juce::Colour colour,
           float height, juce::Justification justification)
{
    g.setColour (colour);
    // The height is set on a copy of the label font, so the shared fonts stay unchanged between
    // calls.
    g.setFont (juce::Font (fonts.label).withHeight (height));
    g.drawText (value, toRect (area), justification, false);
}
} // namespace

void drawControlPreview (juce::Graphics& g, const ArtworkFonts& fonts)
{
    timeKnob (g, Layout::stutterTimeKnob, 0.45f);
    timeKnob (g, Layout::refreshTimeKnob, 0.7f);
    text (g, fonts, "1/16", Layout::stutterTimeLabel, juce::Colours::white, 18.0f, juce::Justification::centred);
    text (g, fonts, "1 BAR", Layout::refreshTimeLabel, juce::Colours::white, 18.0f, juce::Justification::centred);

    for (int slot = 0; slot < 3; ++slot)
    {
        // The main knobs stand at 0.2, 0.45 and 0.7, so three different pointer angles can be
        // checked.
        smallKnob (g, Layout::moduleMainKnobs[slot], 0.2f + 0.25f * (float) slot);
        smallKnob (g, Layout::moduleMixKnobs[slot], 1.0f);
    }

    // Levels pair with the meters by index: input left, input right, output left, output right.
    // The layout holds just the left meters; each right one is its left neighbour moved by a width
    // plus meterGap.
    const float levels[] = { 0.35f, 0.3f, 0.5f, 0.45f };
    const DesignRect meters[] = {
        Layout::inputMeterLeft,
        { Layout::inputMeterLeft.right() + Layout::meterGap, Layout::inputMeterLeft.y, Layout::inputMeterLeft.width, Layout::inputMeterLeft.height },
        Layout::outputMeterLeft,
        { Layout::outputMeterLeft.right() + Layout::meterGap, Layout::outputMeterLeft.y, Layout::outputMeterLeft.width, Layout::outputMeterLeft.height },
    };
    for (int i = 0; i < 4; ++i)
        meter (g, meters[i], levels[i]);

    sliderThumb (g, Layout::inputSlider, 0.5f);
    sliderThumb (g, Layout::mixSlider, 1.0f);
    sliderThumb (g, Layout::outputSlider, 0.5f);

    syncLed (g, Layout::stutterSyncButton, true);
    syncLed (g, Layout::refreshSyncButton, false);

    g.setColour (juce::Colours::white);
    g.fillRect (juce::Rectangle<float> (Layout::stutterProgressBar.x, Layout::stutterProgressBar.y, Layout::stutterProgressBar.width * 0.6f,
                                        Layout::stutterProgressBar.height));
    g.fillRect (juce::Rectangle<float> (Layout::refreshProgressBar.x, Layout::refreshProgressBar.y, Layout::refreshProgressBar.width * 0.25f,
                                        Layout::refreshProgressBar.height));

    text (g, fonts, "1-Classic Eighths", { Layout::presetComboBox.x + 5.0f, Layout::presetComboBox.y, Layout::presetComboBox.width - 10.0f,
                                           Layout::presetComboBox.height },
          juce::Colours::black, 12.0f, juce::Justification::centredLeft);
}
