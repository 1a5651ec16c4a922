#pragma once

// The main window's refresh driven by hand, for tests and benchmarks that must
// know exactly which ticks ran and what they asked to repaint: no message loop
// and no timer of the machine decide when a tick comes.

#include "editor/PluginEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tamborel::test
{
/** Hears of every repaint asked of a top-level component or its children, in
    the component's coordinates, before the window does. It rides on the
    framework's cached-image hook; the component owns it. A top-level
    component is painted by its window directly, so the hook draws nothing. */
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    /** `passToWindow`: whether the requests still reach the window on the
        display (false for a component that has none). */
    static RepaintRecorder& installOn (juce::Component& topLevel, bool passToWindow)
    {
        auto* recorder = new RepaintRecorder (topLevel, passToWindow);
        topLevel.setCachedComponentImage (recorder);
        return *recorder;
    }

    /** What was asked since the last call. */
    juce::RectangleList<int> takeRequests()
    {
        auto taken = requests;
        requests.clear();
        return taken;
    }

private:
    RepaintRecorder (juce::Component& topLevel, bool passToWindow) : owner (topLevel), passOn (passToWindow) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return record (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override { return record (area); }
    void releaseResources() override {}

    bool record (juce::Rectangle<int> area)
    {
        requests.add (area);
        return passOn;
    }

    juce::Component& owner;
    const bool passOn;
    juce::RectangleList<int> requests;
};

/** Runs a private timer's callback now. A C-style cast may name a private
    base class; the call then reaches the owner's override as the message
    loop's would. */
template <typename Owner>
void fireTimerOf (Owner& owner)
{
    ((juce::Timer&) owner).timerCallback();
}

/** One 16 ms period of the window: its own tick, then each meter's and the
    progress overlay's, in the order their timers were started. */
inline void runRefreshPeriod (TamborelAudioProcessorEditor& editor)
{
    fireTimerOf (editor);
    auto& levels = editor.getSlidersAndMeters();
    for (auto* meters : { &levels.getInputMeters(), &levels.getOutputMeters() })
        for (auto& meter : *meters)
            fireTimerOf (meter);
    fireTimerOf (editor.getProgressIndicator());
}

/** Paints `region` of the window into `canvas` as the window's peer does:
    cleared, then the whole component tree drawn under that clip. */
inline void paintRegion (juce::Component& window, juce::Image& canvas, const juce::RectangleList<int>& region)
{
    if (region.isEmpty())
        return;

    for (const auto& area : region)
        canvas.clear (area);

    juce::Graphics g (canvas);
    g.reduceClipRegion (region);
    window.paintEntireComponent (g, true);
}
} // namespace tamborel::test
