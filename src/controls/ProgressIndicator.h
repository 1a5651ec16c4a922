#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// A transparent overlay over the window's design rectangle that draws the
// position in the current slice and in the current refresh period as two thin
// white bars. Clicks pass through to the controls beneath. It covers the whole
// design, so it repaints only the strip of a bar whose progress changed.
class ProgressIndicator : public juce::Component, private juce::Timer
{
public:
    ProgressIndicator();
    ~ProgressIndicator() override;

    std::atomic<float> stutterProgress { 0.0f };
    std::atomic<float> refreshProgress { 0.0f };
    float scale = 1.0f;

    void setVisible (bool shouldBeVisible) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The bar for a progress value, in the overlay's pixels. */
    juce::Rectangle<float> stutterBarBounds() const;
    juce::Rectangle<float> refreshBarBounds() const;

    /** Asks for a repaint of the strip of each bar whose progress differs
        from that of the last request; the owner calls this after writing
        the progress values. */
    void repaintChangedBars();

private:
    void timerCallback() override;

    float requestedStutterProgress = -1.0f, requestedRefreshProgress = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressIndicator)
};
