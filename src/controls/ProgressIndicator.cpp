#include "ProgressIndicator.h"

namespace
{
constexpr int repaintIntervalMs = 16;
constexpr float designWidth = 800.0f;
constexpr float designHeight = 600.0f;

// Where the bars lie on the artwork, in design units; full length at progress 1.
constexpr float barTop = 372.25f;
constexpr float barHeight = 5.85f;
constexpr float barFullLength = 137.2f;
constexpr float stutterBarLeft = 152.7f;
constexpr float refreshBarLeft = 514.05f;

float clampedProgress (float progress)
{
    // The owner clamps already; a NaN from anywhere still draws nothing.
    return std::isnan (progress) ? 0.0f : juce::jlimit (0.0f, 1.0f, progress);
}

juce::Rectangle<float> barBounds (float left, float progress, float scale)
{
    return { left * scale, barTop * scale, barFullLength * scale * clampedProgress (progress), barHeight * scale };
}

// The whole strip a bar can cover, in whole pixels: repainting all of it,
// rather than the stretch between the old and the new end, keeps the strip
// one picture even when the window underneath draws a newer progress.
juce::Rectangle<int> barStrip (float left, float scale)
{
    return barBounds (left, 1.0f, scale).getSmallestIntegerContainer();
}

void repaintStripIfMoved (juce::Component& overlay, float left, float scale, float progress, float& requested)
{
    const auto shown = clampedProgress (progress);
    if (shown == requested)
        return;

    requested = shown;
    overlay.repaint (barStrip (left, scale));
}
} // namespace

ProgressIndicator::ProgressIndicator()
{
    startTimer (repaintIntervalMs);
    setSize ((int) designWidth, (int) designHeight);
    setInterceptsMouseClicks (false, false);
}

ProgressIndicator::~ProgressIndicator()
{
    stopTimer();
}

void ProgressIndicator::setVisible (bool shouldBeVisible)
{
    juce::Component::setVisible (shouldBeVisible);

    if (shouldBeVisible)
        startTimer (repaintIntervalMs);
    else
        stopTimer();
}

juce::Rectangle<float> ProgressIndicator::stutterBarBounds() const
{
    return barBounds (stutterBarLeft, stutterProgress.load(), scale);
}

juce::Rectangle<float> ProgressIndicator::refreshBarBounds() const
{
    return barBounds (refreshBarLeft, refreshProgress.load(), scale);
}

void ProgressIndicator::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.fillRect (stutterBarBounds());
    g.fillRect (refreshBarBounds());
}

void ProgressIndicator::resized()
{
    repaint();
}

void ProgressIndicator::repaintChangedBars()
{
    repaintStripIfMoved (*this, stutterBarLeft, scale, stutterProgress.load(), requestedStutterProgress);
    repaintStripIfMoved (*this, refreshBarLeft, scale, refreshProgress.load(), requestedRefreshProgress);
}

void ProgressIndicator::timerCallback()
{
    repaintChangedBars();
}
