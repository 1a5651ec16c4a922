// Level meter and progress overlay: the decibel-to-segment mapping, peak hold
// and decay, what the meter paints, timers that stop while hidden, the
// overlay's bar geometry at every scale, and clicks passing through both.

#include "controls/ProgressIndicator.h"
#include "controls/VUMeterLookAndFeel.h"
#include "editor/EditorLayout.h"
#include "support/ControlsHarness.h"
#include "support/EditorHarness.h"

#include <cmath>
#include <limits>

using namespace tamborel::test;

namespace
{
// As a meter level both of these count as silence. As progress they part: NaN gives an empty bar,
// infinity a full one.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

// The level whose meter reading (RMS in dB plus the 3.27 dB offset) is `decibels`.
float levelReading (float decibels)
{
    // This inverts 20 * log10(level) + 3.27, so a reading of -58.5 dB needs a level of about
    // 0.0008.
    return std::pow (10.0f, (decibels - 3.27f) / 20.0f);
}
} // namespace

TEST (LevelMeter, LitSegmentsAndPeakMarkFollowTheDecibelScale)
{
    struct Case
    {
        const char* name;
        float level;
        int lit;
        int peakIndex;
    };
    // The counts fit (reading + 60) * 21 / 60, rounded and kept within 0 to 21: -59 dB gives 0.35
    // and so 0, -58.5 dB gives 0.525 and so 1, -29.9 dB gives 10.535 and so 11. The peak index is
    // the same number capped at 20, the last segment. As segments count from 0, below that cap it
    // names the one just above the lit ones.
    const Case cases[] {
        { "silence", 0.0f, 0, 0 },
        { "negative", -0.5f, 0, 0 },
        { "full scale", 1.0f, 21, 20 },
        { "far above full scale", 40.0f, 21, 20 },
        { "reading -59 dB rounds down", levelReading (-59.0f), 0, 0 },
        { "reading -58.5 dB lights the first", levelReading (-58.5f), 1, 1 },
        { "reading -29.9 dB", levelReading (-29.9f), 11, 11 },
        { "reading just below 0 dB", levelReading (-0.01f), 21, 20 },
        { "not a number", notANumber, 0, 0 },
        { "infinity", infinity, 0, 0 },
        { "minus infinity", -infinity, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (VUMeter::litSegmentCount (c.level), c.lit);
        EXPECT_EQ (VUMeter::peakSegmentIndex (c.level), c.peakIndex);
    }
}

TEST (LevelMeter, PeakIsHeldThenFallsButNeverBelowTheLevel)
{
    struct Case
    {
        const char* name;
        float level, peak;
        int hold, ticks;
        float expectedPeak;
        int expectedHold;
    };
    // A tick either uses up one unit of hold or, once that is 0, multiplies the peak by 0.95 with
    // the level as its floor. From 0.5 the peak meets 0.1 after 32 falls, so the rest of the 200
    // ticks change nothing. The expected hold of 0 in the lifting case shows that advancePeak does
    // not start a new hold.
    const Case cases[] {
        { "held for the 30 ticks", 0.1f, 0.5f, 30, 30, 0.5f, 0 },
        { "the 31st tick falls by 0.95", 0.1f, 0.5f, 30, 31, 0.475f, 0 },
        { "then 0.95 per tick", 0.1f, 0.5f, 30, 32, 0.45125f, 0 },
        { "stops at the level", 0.1f, 0.5f, 30, 200, 0.1f, 0 },
        { "a level above the peak lifts it", 0.8f, 0.5f, 0, 1, 0.8f, 0 },
        { "a non-finite level counts as silence", notANumber, 0.5f, 0, 1, 0.475f, 0 },
        { "a non-finite peak falls to the level", 0.2f, notANumber, 0, 1, 0.2f, 0 },
        { "an infinite peak falls to the level", 0.2f, infinity, 0, 1, 0.2f, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VUMeter meter;
        meter.setVisible (false); // only the ticks below move the peak
        meter.level = c.level;
        meter.peakLevel = c.peak;
        meter.peakHoldTicks = c.hold;

        for (int tick = 0; tick < c.ticks; ++tick)
            meter.advancePeak();

        EXPECT_NEAR (meter.peakLevel.load(), c.expectedPeak, 1.0e-6f);
        EXPECT_EQ (meter.peakHoldTicks.load(), c.expectedHold);
    }
}

TEST (LevelMeter, PaintsTwentyOneSegmentsWithFadingAlphaAndARedTop)
{
    VUMeter meter;
    meter.setBounds (0, 0, 11, 210); // a pitch of exactly 10 pixels at scale 1

    struct Probe
    {
        int segment;
        juce::uint32 argb; // unpremultiplied
    };
    // Alpha grows by 5 percent per segment, from 5 percent at segment 0 to full at segment 19, and
    // segment 20 stays at full. Lit and unlit segments share that alpha and differ in colour:
    // white against black, with red for the lit top.
    const auto probeAll = [&meter] (const juce::String& name, std::initializer_list<Probe> probes) {
        const auto image = snapshot (meter, name);
        for (const auto& probe : probes)
        {
            SCOPED_TRACE (probe.segment);
            // Middle of the segment: it spans y 200 - 10 i to 205.95 - 10 i.
            // Unpremultiplying a faint pixel loses a little of its colour, never its alpha.
            const auto pixel = image.getPixelAt (5, 202 - 10 * probe.segment);
            const juce::Colour expected (probe.argb);
            EXPECT_EQ (pixel.getAlpha(), expected.getAlpha());
            EXPECT_NEAR (pixel.getRed(), expected.getRed(), 3);
            EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 3);
            EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 3);
        }
        EXPECT_EQ (image.getPixelAt (5, 208).getAlpha(), 0) << "gap below the bottom segment";
    };

    // Silent: no level, and the peak marks segment 0.
    probeAll ("meter-silent", { { 0, 0x0dffffff }, { 1, 0x19000000 }, { 9, 0x80000000 }, { 18, 0xf2000000 }, { 19, 0xff000000 }, { 20, 0xff000000 } });

    meter.level = 1.0f;
    meter.peakLevel = 1.0f;
    probeAll ("meter-full", { { 0, 0x0dffffff }, { 10, 0x8cffffff }, { 19, 0xffffffff }, { 20, 0xffff0021 } });

    // A steady level with the peak on it lights one more segment as the mark.
    meter.level = levelReading (-29.9f);
    meter.peakLevel = levelReading (-29.9f);
    // Segment 10 is the last lit one, 11 is white through the peak mark alone, and 12 is the first
    // dark one.
    probeAll ("meter-steady", { { 10, 0x8cffffff }, { 11, 0x99ffffff }, { 12, 0xa6000000 } });
}

TEST (LevelMeter, HiddenMeterNeitherCountsDownNorLetsThePeakFall)
{
    // A shown meter beside it, from the same reading, shows how long the
    // hidden one has had to count down.
    VUMeter meter, shownMeter;
    meter.setVisible (false);
    shownMeter.setVisible (true);
    for (auto* m : { &meter, &shownMeter })
    {
        m->peakLevel = 0.5f;
        // A short hold, so that a few timer ticks are enough to count down and make the peak fall.
        m->peakHoldTicks = 2;
    }
    const auto countedDownAndFell = [] (const VUMeter& m) { return m.peakHoldTicks.load() == 0 && m.peakLevel.load() < 0.5f; };

    // Waits for the shown meter to move rather than for a fixed time. ASSERT is needed because an
    // unchanged hidden meter proves nothing unless the shown one has changed.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return countedDownAndFell (shownMeter); }));
    EXPECT_EQ (meter.peakHoldTicks.load(), 2);
    EXPECT_EQ (meter.peakLevel.load(), 0.5f);

    meter.setVisible (true);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return countedDownAndFell (meter); }));
}

TEST (ProgressOverlay, BarsScaleWithTheDesignAndClampTheirProgress)
{
    struct Case
    {
        float scale, progress;
        float expectedLength; // in design units
    };
    // Progress is limited to 0 to 1 and multiplies the design width of 137.2, so 0.25 gives 34.3
    // design units, or 68.6 pixels at scale 2.
    const Case cases[] {
        { 1.0f, 0.0f, 0.0f },   { 1.0f, 0.5f, 68.6f },  { 1.0f, 1.0f, 137.2f }, { 1.0f, -0.5f, 0.0f },
        { 1.0f, 1.7f, 137.2f }, { 1.0f, notANumber, 0.0f },    { 0.5f, 1.0f, 137.2f }, { 2.0f, 0.25f, 34.3f },
        { 1.5f, infinity, 137.2f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("scale " + juce::String (c.scale) + ", progress " + juce::String (c.progress));
        ProgressIndicator overlay;
        overlay.scale = c.scale;
        overlay.stutterProgress = c.progress;
        overlay.refreshProgress = c.progress;

        // Progress changes the width alone. The left edge stays where the design puts it, so the
        // bar grows to the right.
        const auto expectBar = [&c] (juce::Rectangle<float> bar, const EditorLayout::DesignRect& design) {
            EXPECT_FLOAT_EQ (bar.getX(), design.x * c.scale);
            EXPECT_FLOAT_EQ (bar.getY(), design.y * c.scale);
            EXPECT_NEAR (bar.getWidth(), c.expectedLength * c.scale, 1.0e-4f);
            EXPECT_FLOAT_EQ (bar.getHeight(), design.height * c.scale);
            EXPECT_FLOAT_EQ (design.width, 137.2f);
        };
        expectBar (overlay.stutterBarBounds(), EditorLayout::stutterProgressBar);
        expectBar (overlay.refreshBarBounds(), EditorLayout::refreshProgressBar);
    }
}

TEST (ProgressOverlay, PaintsTwoWhiteBarsOnATransparentOverlay)
{
    ProgressIndicator overlay;
    EXPECT_EQ (overlay.getWidth(), 800);
    EXPECT_EQ (overlay.getHeight(), 600);

    overlay.stutterProgress = 0.5f;
    overlay.refreshProgress = 1.0f;
    const auto image = snapshot (overlay, "progress-overlay");

    struct Probe
    {
        int x, y;
        juce::uint8 alpha;
    };
    // The points avoid the pixels at the bar ends, because a partly covered pixel is neither
    // opaque nor clear. The left bar ends at 221.3, so 219 is white and 224 is empty.
    const Probe probes[] {
        { 155, 375, 255 }, { 219, 375, 255 }, { 224, 375, 0 }, // left bar ends at 152.7 + 68.6
        { 516, 375, 255 }, { 650, 375, 255 }, { 653, 375, 0 }, // right bar ends at 651.25
        { 400, 375, 0 },   { 155, 370, 0 },   { 155, 379, 0 },
    };
    for (const auto& probe : probes)
    {
        SCOPED_TRACE (juce::String (probe.x) + ", " + juce::String (probe.y));
        const auto pixel = image.getPixelAt (probe.x, probe.y);
        EXPECT_EQ (pixel.getAlpha(), probe.alpha);
        // A fully transparent pixel has no colour worth checking, so the colour is compared just
        // where the bar is opaque.
        if (probe.alpha == 255)
        {
            EXPECT_EQ (pixel.getARGB(), 0xffffffffu);
        }
    }
}

TEST (ProgressOverlay, ClicksOnTheOverlayAndTheMetersReachTheControlsBeneath)
{
    TamborelAudioProcessor processor;
    FakeWindow window (processor.apvts, 800, 600);

    // The button fills the window and is added first, so the meter and the overlay, added later,
    // lie above it and would catch its clicks if they took mouse input.
    juce::TextButton beneath ("beneath");
    int clicks = 0;
    beneath.onClick = [&clicks] { ++clicks; };
    window.addAndMakeVisible (beneath);
    beneath.setBounds (0, 0, 800, 600);

    VUMeter meter;
    window.addAndMakeVisible (meter);
    meter.setBounds (40, 100, 11, 210);

    ProgressIndicator overlay;
    window.addAndMakeVisible (overlay);

    UserPointer pointer (window);
    pointer.click (overlay, { 200.0f, 375.0f });
    pointer.pause();
    // This point lies under the overlay as well as on the meter, so both have to let the click
    // through.
    pointer.click (meter, { 5.0f, 100.0f });

    EXPECT_EQ (clicks, 2);
}
