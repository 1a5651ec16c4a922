#pragma once

#include <juce_core/juce_core.h>

// The texts the main window shows for values: the floating value labels of
// the sliders and page knobs, the time labels and the freeze message. Plain
// functions of numbers, so every rule can be checked without a window.
namespace ValueDisplay
{
/** Below this many dB a gain shows as "-inf". */
constexpr double negativeInfinityDb = -60.0;

/** "0.00" when |value| < 0.005, else exactly two decimals; keeps tiny
    negative values from showing as "-0.00". */
juce::String zeroRuleText (float value);

/** The input and output labels: "-inf dB" below -60 dB, else the zero rule
    with " dB". */
juce::String decibelLabelText (double value);

/** A page knob's label from its unit suffix. " dB" turns "-inf" below -60,
    or at -60 too when `infAtLimit` (the label appearing on hover); " ms" and
    " Hz" switch to " s" and " kHz" from 1000. */
juce::String knobLabelText (double value, const juce::String& suffix, bool infAtLimit);

/** A free time in milliseconds: "375 ms" below 1000, "1.50 s" from 1000. */
juce::String freeTimeText (float milliseconds);

/** The note-division name of a division index, limited to 0..22; NaN shows
    the first. */
juce::String noteDivisionName (float index);

/** "Frozen! Start Time Saved: M:SS.ss" for a host position in samples, or
    empty when there is no position to show: NaN, negative, or a sample rate
    that is not above 0. Rounded to hundredths before minutes and seconds are
    split, so 59.996 s reads "1:00.00". */
juce::String freezeMessage (double positionSamples, double sampleRate);
} // namespace ValueDisplay
