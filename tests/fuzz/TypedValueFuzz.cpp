// Text typed into a value label, read for each kind of unit the window's
// controls show, then set as the label sets it: on the control (which keeps
// values in its range) and, for a knob with a range companion, on the
// companion. A text is refused or ends as a legal value.

#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "controls/EditorComponents.h"

#include <cmath>

using namespace tamborel::fuzz;

namespace
{
struct UnitKind
{
    const char* suffix;
    const juce::String& parameterID;
};

const UnitKind& unitKind (std::uint8_t choice)
{
    static const UnitKind kinds[] = {
        { " dB", gateThresholdID },  // "-inf" at the range's lower end
        { " dB", sidechainVolID },   // a range reaching below the "-inf" point
        { " dB", inputID },
        { " ms", stutterTimeFreeID },
        { " ms", delayTimeID },
        { " s", reverbTailID },      // seconds stay seconds, milliseconds become seconds
        { " Hz", lopassFreqID },     // logarithmic, kilohertz typed as such
        { " Hz", vibratoRateID },
        { " %", mixID },
        { " %", gateMixID },
        { "", stutterTimeBpmID },    // note divisions, shown by name
        { "", bitcrusherBitID },
    };
    return kinds[choice % std::size (kinds)];
}
} // namespace

TAMBOREL_FUZZ_TARGET (typedValue)
{
    ByteReader reader (data, size);
    const auto& kind = unitKind (reader.byte());
    const auto text = reader.restAsText();

    const auto typed = readTypedValue (text, kind.suffix);
    if (! typed.has_value())
        return 0;
    require (! std::isnan (*typed), "a typed value is refused or a number");

    auto& processor = sharedProcessor();
    auto* parameter = processor.apvts.getParameter (kind.parameterID);
    const auto& range = parameter->getNormalisableRange();

    // The control holds its parameter's range and keeps every value in it.
    const auto controlValue = range.snapToLegalValue ((float) *typed);
    require (std::isfinite (controlValue) && controlValue >= range.start && controlValue <= range.end,
             "the control's value is finite and in range");
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (controlValue));

    if (auto* companion = processor.apvts.getParameter (kind.parameterID + "Range"))
        companion->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 ((float) *typed)));

    requireLegalParameters (processor, "after the typed value");
    return 0;
}
