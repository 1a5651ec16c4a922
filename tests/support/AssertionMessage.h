#pragma once

#include <juce_core/juce_core.h>

// How the framework reports a failed assertion when the build compiles them in
// (JUCE_LOG_ASSERTIONS): "JUCE Assertion failure in <file>:<line>", to the
// current juce::Logger, or to the standard error when there is none.

namespace tamborel::test
{
/** The framework's check, where a range converts a normalised value, that
    the value lies within 0..1: what a host handing over NaN trips. */
inline constexpr const char* normalisedValueCheck = "juce_NormalisableRange.h:253";

/** The "<file>:<line>" a failed assertion's message names; empty for any
    other text. */
inline juce::String assertionPlaceIn (const juce::String& message)
{
    const juce::String prefix ("JUCE Assertion failure in ");
    return message.startsWith (prefix) ? message.substring (prefix.length()) : juce::String();
}
} // namespace tamborel::test
