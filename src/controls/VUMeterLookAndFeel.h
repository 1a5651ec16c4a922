#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// A level meter: a column of 21 LED segments with a held peak segment. The
// owner writes the level and raises the peak every tick; the meter's own
// timer counts the hold down and then lets the peak fall.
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

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUMeter)
};
