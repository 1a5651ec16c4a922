#include "VUMeterLookAndFeel.h"

#include <cmath>

namespace
{
constexpr int meterRepaintIntervalMs = 16;
constexpr float segmentWidth = 10.15f;
constexpr float segmentHeight = 5.95f;
// The meter reads a block's RMS; the offset lifts a full-scale sine to the top.
constexpr float displayOffsetDecibels = 3.27f;
constexpr float floorDecibels = -60.0f;
constexpr int topSegment = VUMeter::numSegments - 1;
// Segments below these fade out toward the bottom; the top two are opaque.
constexpr int firstOpaqueSegment = 19;
constexpr float fadePerSegment = 0.05f;
const juce::Colour litColour { 0xffffffff };
const juce::Colour clipColour { 0xffff0021 };
const juce::Colour unlitColour { 0xff000000 };

float finiteOrSilent (float linearLevel)
{
    return std::isfinite (linearLevel) ? linearLevel : 0.0f;
}

// Segments lit for a level, 0..21; the same rounding marks the peak.
int roundedSegmentCount (float linearLevel)
{
    const float level = finiteOrSilent (linearLevel);
    if (level <= 0.0f)
        return 0;

    const float decibels = 20.0f * std::log10 (level) + displayOffsetDecibels;
    if (decibels <= floorDecibels)
        return 0;
    if (decibels >= 0.0f)
        return VUMeter::numSegments;

    return (int) std::floor ((decibels - floorDecibels) / -floorDecibels * (float) VUMeter::numSegments + 0.5f);
}

juce::uint8 segmentAlpha (int segment)
{
    if (segment >= firstOpaqueSegment)
        return 255;

    const float alpha = 1.0f - (float) (firstOpaqueSegment - segment) * fadePerSegment;
    return juce::Colour().withAlpha (juce::jlimit (0.0f, 1.0f, alpha)).getAlpha();
}
} // namespace

VUMeter::VUMeter()
{
    startTimerHz (60);
    setInterceptsMouseClicks (false, false);
}

VUMeter::~VUMeter()
{
    stopTimer();
}

void VUMeter::setVisible (bool shouldBeVisible)
{
    juce::Component::setVisible (shouldBeVisible);

    if (shouldBeVisible)
        startTimer (meterRepaintIntervalMs);
    else
        stopTimer();
}

int VUMeter::litSegmentCount (float linearLevel)
{
    return roundedSegmentCount (linearLevel);
}

int VUMeter::peakSegmentIndex (float linearPeak)
{
    return juce::jlimit (0, topSegment, roundedSegmentCount (linearPeak));
}

juce::Rectangle<float> VUMeter::segmentBounds (int segment) const
{
    const float height = (float) getHeight();
    const float segmentPixels = segmentHeight * scale;
    const float gap = (height - (float) numSegments * segmentPixels) / (float) numSegments;
    const float step = segmentPixels + gap;
    return { 0.0f, height - (float) (segment + 1) * step, segmentWidth * scale, segmentPixels };
}

bool VUMeter::Reading::lights (int segment) const
{
    return segment < litCount || (peakIndex >= litCount && segment == peakIndex);
}

void VUMeter::paint (juce::Graphics& g)
{
    const auto reading = currentReading();

    for (int segment = 0; segment < numSegments; ++segment)
    {
        const auto colour = reading.lights (segment) ? (segment == topSegment ? clipColour : litColour) : unlitColour;

        g.setColour (colour.withAlpha (segmentAlpha (segment)));
        g.fillRect (segmentBounds (segment));
    }
}

void VUMeter::resized()
{
    repaint();
}

void VUMeter::advancePeak()
{
    if (peakHoldTicks.load() > 0)
    {
        --peakHoldTicks;
        return;
    }

    const float current = finiteOrSilent (level.load());
    const float fallen = finiteOrSilent (peakLevel.load()) * peakDecayPerTick;
    peakLevel.store (juce::jmax (current, fallen));
}

VUMeter::Reading VUMeter::currentReading() const
{
    return { litSegmentCount (level.load()), peakSegmentIndex (peakLevel.load()) };
}

void VUMeter::repaintIfReadingChanged()
{
    // The paint reads the members when it runs, after every write of this
    // message-loop turn, so what it draws is the reading requested last.
    const auto reading = currentReading();
    if (reading == requestedReading)
        return;

    // Only the segments that turn on or off: at the largest size a meter is
    // 420 pixels tall and a tick usually moves a few of its 21 segments.
    juce::Rectangle<float> changed;
    for (int segment = 0; segment < numSegments; ++segment)
        if (reading.lights (segment) != requestedReading.lights (segment))
            changed = changed.isEmpty() ? segmentBounds (segment) : changed.getUnion (segmentBounds (segment));

    requestedReading = reading;
    repaint (changed.getSmallestIntegerContainer());
}

void VUMeter::timerCallback()
{
    advancePeak();
    repaintIfReadingChanged();
}
