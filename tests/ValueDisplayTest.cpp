// The texts the main window shows for values, without a window: value labels
// with their units and "-inf" limits, the time labels, the note-division
// names and the freeze message.

#include "editor/PluginEditor.h"
#include "editor/ValueDisplay.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Compares false with every number, itself included, so it slips past range checks of the form
// "below the minimum or above the maximum". The tables below feed it in to pin down what such
// input shows.
constexpr auto quietNaN = std::numeric_limits<float>::quiet_NaN();
constexpr auto positiveInfinity = std::numeric_limits<float>::infinity();
} // namespace

// The window's formatter and the ValueDisplay function are held to one table, so a change to the
// rounding of either has to be made in both.
TEST (ValueDisplay, ZeroRuleKeepsTwoDecimalsAndNeverShowsNegativeZero)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // -0.004 is the row behind the sign rule: plain two-decimal formatting would print "-0.00".
    // The rows at 0.004 and 0.006 sit on either side of the rounding step at 0.005.
    for (const auto& c : { Case { 0.0f, "0.00" }, Case { 0.004f, "0.00" }, Case { -0.004f, "0.00" }, Case { 0.006f, "0.01" },
                           Case { 12.346f, "12.35" }, Case { -24.0f, "-24.00" }, Case { 100.0f, "100.00" }, Case { 1.5f, "1.50" } })
    {
        EXPECT_EQ (ValueDisplay::zeroRuleText (c.value), c.text) << c.value;
        EXPECT_EQ (TamborelAudioProcessorEditor::formatZeroValueToString (c.value), c.text) << c.value;
    }
}

TEST (ValueDisplay, LabelsFollowTheirUnitAndTheInfinityLimitOfTheirPath)
{
    struct Case
    {
        const char* suffix;  // nullptr: the input and output sliders
        double value;
        const char* onHover; // the label appearing
        const char* moving;  // the label rewritten while the control moves
    };
    // The two dB paths part at exactly -60: a slider still reads "-60.00 dB" there, while a knob
    // reads "-inf dB" on hover and "-60.00 dB" while moving. Hz and ms change unit from 1000 on,
    // so 1004 ms becomes 1.004 s and shows "1.00 s". Seconds are not scaled further, and a knob
    // without a unit has no "-inf" limit, as -80 shows.
    const Case cases[] {
        { nullptr, -24.0, "-24.00 dB", "-24.00 dB" },
        { nullptr, 0.003, "0.00 dB", "0.00 dB" },
        { nullptr, -60.0, "-60.00 dB", "-60.00 dB" },
        { nullptr, -60.1, "-inf dB", "-inf dB" },
        { nullptr, -100.0, "-inf dB", "-inf dB" },
        { " dB", -60.0, "-inf dB", "-60.00 dB" },
        { " dB", -60.1, "-inf dB", "-inf dB" },
        { " dB", -59.99, "-59.99 dB", "-59.99 dB" },
        { " dB", 0.004, "0.00 dB", "0.00 dB" },
        { " Hz", 8000.0, "8.00 kHz", "8.00 kHz" },
        { " Hz", 1000.0, "1.00 kHz", "1.00 kHz" },
        { " Hz", 999.5, "999.50 Hz", "999.50 Hz" },
        { " Hz", 20000.0, "20.00 kHz", "20.00 kHz" },
        { " ms", 1000.0, "1.00 s", "1.00 s" },
        { " ms", 250.0, "250.00 ms", "250.00 ms" },
        { " ms", 1004.0, "1.00 s", "1.00 s" },
        { " s", 2.0, "2.00 s", "2.00 s" },
        { " s", 1500.0, "1500.00 s", "1500.00 s" },
        { " %", 37.5, "37.50 %", "37.50 %" },
        { " %", -0.001, "0.00 %", "0.00 %" },
        { "", 16.0, "16.00", "16.00" },
        { "", -80.0, "-80.00", "-80.00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.suffix != nullptr ? c.suffix : "slider dB") + " " + juce::String (c.value));
        // A null suffix marks a slider row, which has its own function; it must not reach
        // knobLabelText below.
        if (c.suffix == nullptr)
        {
            // One rule on both paths for the sliders.
            EXPECT_EQ (ValueDisplay::decibelLabelText (c.value), c.onHover);
            EXPECT_EQ (ValueDisplay::decibelLabelText (c.value), c.moving);
            continue;
        }
        // The last argument picks the path: true for the label that appears on hover, false for
        // the one rewritten during a movement.
        EXPECT_EQ (ValueDisplay::knobLabelText (c.value, c.suffix, true), c.onHover);
        EXPECT_EQ (ValueDisplay::knobLabelText (c.value, c.suffix, false), c.moving);
    }
}

TEST (ValueDisplay, FreeTimesAndNoteDivisions)
{
    struct TimeCase
    {
        float milliseconds;
        const char* text;
    };
    // Whole milliseconds show no decimals and 12.5 keeps its one. From 1000 ms on the text is in
    // seconds with two decimals, so 1234 ms gives "1.23 s".
    for (const auto& c : { TimeCase { 5.0f, "5 ms" }, TimeCase { 375.0f, "375 ms" }, TimeCase { 999.0f, "999 ms" },
                           TimeCase { 12.5f, "12.5 ms" }, TimeCase { 1000.0f, "1.00 s" }, TimeCase { 1234.0f, "1.23 s" },
                           TimeCase { 10000.0f, "10.00 s" } })
        EXPECT_EQ (ValueDisplay::freeTimeText (c.milliseconds), c.text) << c.milliseconds;

    // Written out here, apart from the window's own table.
    const char* const names[] { "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32",
                                "1/32 D", "1/16 T", "1/16", "1/16 D", "1/8 T", "1/8", "1/8 D", "1/4 T",
                                "1/4", "1/4 D", "1/2 T", "1/2", "1/2 D", "1 BAR", "2 BARS" };
    // The bound repeats the length of names by hand and has to change together with it.
    for (int index = 0; index < 23; ++index)
    {
        EXPECT_EQ (TamborelAudioProcessorEditor::formatBpmValue ((float) index), names[index]);
        // A fraction truncates toward zero.
        EXPECT_EQ (TamborelAudioProcessorEditor::formatBpmValue ((float) index + 0.9f), names[index]);
    }

    struct OutOfRangeCase
    {
        float value;
        const char* text;
    };
    // Values outside 0 to 22 are held at the nearest end, and NaN takes the first name. 1.0e30 and
    // the infinities do not fit an int, so the limit must apply before any conversion; converting
    // first is undefined in C++.
    for (const auto& c : { OutOfRangeCase { 23.0f, "2 BARS" }, OutOfRangeCase { 24.0f, "2 BARS" }, OutOfRangeCase { 1.0e30f, "2 BARS" },
                           OutOfRangeCase { -1.0f, "1/128 T" }, OutOfRangeCase { -0.5f, "1/128 T" }, OutOfRangeCase { quietNaN, "1/128 T" },
                           OutOfRangeCase { positiveInfinity, "2 BARS" }, OutOfRangeCase { -positiveInfinity, "1/128 T" } })
        EXPECT_EQ (TamborelAudioProcessorEditor::formatBpmValue (c.value), c.text) << c.value;
}

// Splitting first would turn 59.996 s into 0 minutes and 59.996 seconds, which prints as
// "0:60.00". Rounding the total to hundredths first gives 60.00 and so "1:00.00".
TEST (ValueDisplay, FreezeMessageRoundsBeforeSplittingMinutesAndSeconds)
{
    struct Case
    {
        double position, sampleRate;
        const char* text; // empty: no position to show
    };
    // 2877525 samples at 44100 Hz are 65.25 s, hence "1:05.25". Minutes are not carried into
    // hours: three hours read "180:00.00". A rate that is zero, negative or NaN gives the empty
    // text, and so does a position that is negative, not finite or as huge as 1.0e300.
    const Case cases[] {
        { 2877525.0, 44100.0, "Frozen! Start Time Saved: 1:05.25" },
        { 90.0 * 44100.0, 44100.0, "Frozen! Start Time Saved: 1:30.00" },
        { 5.0 * 48000.0, 48000.0, "Frozen! Start Time Saved: 0:05.00" },
        { 600.0 * 96000.0, 96000.0, "Frozen! Start Time Saved: 10:00.00" },
        { 0.0, 44100.0, "Frozen! Start Time Saved: 0:00.00" },
        { 59.996 * 48000.0, 48000.0, "Frozen! Start Time Saved: 1:00.00" },
        { 59.994 * 48000.0, 48000.0, "Frozen! Start Time Saved: 0:59.99" },
        { 119.999 * 44100.0, 44100.0, "Frozen! Start Time Saved: 2:00.00" },
        { 3.0 * 3600.0 * 44100.0, 44100.0, "Frozen! Start Time Saved: 180:00.00" },
        { 1.0, 0.0, "" },
        { 1.0, -44100.0, "" },
        { 1.0, (double) quietNaN, "" },
        { -1.0, 44100.0, "" },
        { -2877525.0, 44100.0, "" },
        { (double) quietNaN, 44100.0, "" },
        { (double) positiveInfinity, 44100.0, "" },
        { 1.0e300, 44100.0, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ValueDisplay::freezeMessage (c.position, c.sampleRate), c.text) << c.position << " at " << c.sampleRate;
}
