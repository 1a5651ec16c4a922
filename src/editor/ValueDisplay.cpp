#include "ValueDisplay.h"

#include "controls/EditorServices.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace ValueDisplay
{
juce::String zeroRuleText (float value)
{
    return ::formatZeroValueToString (value);
}

juce::String decibelLabelText (double value)
{
    return value < negativeInfinityDb ? juce::String ("-inf dB") : zeroRuleText ((float) value) + " dB";
}

juce::String knobLabelText (double value, const juce::String& suffix, bool infAtLimit)
{
    if (suffix == " dB" && (infAtLimit ? value <= negativeInfinityDb : value < negativeInfinityDb))
        return "-inf" + suffix;
    if (suffix == " ms" && value >= 1000.0)
        return zeroRuleText ((float) (value / 1000.0)) + " s";
    if (suffix == " Hz" && value >= 1000.0)
        return zeroRuleText ((float) (value / 1000.0)) + " kHz";
    return zeroRuleText ((float) value) + suffix;
}

juce::String freeTimeText (float milliseconds)
{
    if (milliseconds >= 1000.0f)
        return juce::String (milliseconds / 1000.0f, 2) + " s";

    // Six significant digits, no trailing zeros, whatever the user's locale.
    std::ostringstream text;
    text.imbue (std::locale::classic());
    text << milliseconds;
    return juce::String (text.str()) + " ms";
}

juce::String noteDivisionName (float index)
{
    static const juce::StringArray delayTimeNames {
        "1/128 T", "1/128", "1/128 D", "1/64 T", "1/64", "1/64 D", "1/32 T", "1/32", "1/32 D",
        "1/16 T", "1/16", "1/16 D", "1/8 T", "1/8", "1/8 D", "1/4 T", "1/4", "1/4 D",
        "1/2 T", "1/2", "1/2 D", "1 BAR", "2 BARS"
    };
    // Limited before the conversion: an infinite or huge float has no int.
    const auto limited = std::isnan (index) ? 0.0f : juce::jlimit (0.0f, 22.0f, index);
    return delayTimeNames[(int) limited];
}

juce::String freezeMessage (double positionSamples, double sampleRate)
{
    if (! std::isfinite (positionSamples) || positionSamples < 0.0 || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return {};

    // Whole hundredths first, then minutes and seconds: splitting first would
    // let 59.996 s round up to "0:60.00".
    const auto hundredths = std::round (positionSamples / sampleRate * 100.0);
    if (hundredths > 9.0e15)   // past any real session, and past exact integers
        return {};

    const auto total = (juce::int64) hundredths;
    const auto minutes = total / 6000;
    const auto rest = total % 6000;
    return "Frozen! Start Time Saved: " + juce::String (minutes) + ":"
           + juce::String (rest / 100).paddedLeft ('0', 2) + "." + juce::String (rest % 100).paddedLeft ('0', 2);
}
} // namespace ValueDisplay
