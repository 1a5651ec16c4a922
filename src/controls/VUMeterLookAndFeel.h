#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// A level meter: a column of 21 LED segments with a held peak segment. The
// owner writes the level and raises the peak every tick; the meter's own
// timer counts the hold down and then lets the peak fall. The meter repaints
// only when the segments it shows change, so a meter at rest costs nothing.
class VUMeter : public juce::Component, private juce::Timer
{
public:
    VUMeter();
    ~VUMeter() override;

    std::atomic<float> level { 0.0f };
    std::atomic<float> peakLevel { 0.0f };
    std::atomic<int> peakHoldTicks { 0 };
    float scale = 1.0f;

    static constexpr int numSegments = 21;
    static constexpr float peakDecayPerTick = 0.95f;

    void setVisible (bool shouldBeVisible) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** Lit segments for a linear level (non-finite levels count as silence). */
    static int litSegmentCount (float linearLevel);
    /** The segment that marks a held peak. */
    static int peakSegmentIndex (float linearPeak);
    /** One step of the peak hold and decay. */
    void advancePeak();

    /** Asks for a repaint when the lit segments or the peak mark differ from
        those of the last request; whoever writes the level or the peak calls
        this before handing control back to the message loop. */
    void repaintIfReadingChanged();

private:
    void timerCallback() override;

    struct Reading
    {
        int litCount = -1, peakIndex = -1;
        bool operator== (const Reading&) const = default;
        bool lights (int segment) const;
    };
    Reading currentReading() const;
    juce::Rectangle<float> segmentBounds (int segment) const;
    Reading requestedReading;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUMeter)
};
