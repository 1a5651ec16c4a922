// A description pasted into the generator, drawn with a seed the input
// chooses. The drawn settings name existing parameters once each in ascending
// order with finite values, and applying them leaves every parameter legal.
// The same text read as settings lines (what the generator's reader takes)
// leaves every parameter legal too.

#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "generator/DescriptionGenerator.h"

#include <cmath>

using namespace tamborel::fuzz;

namespace
{
void requireWellFormedSettings (const juce::String& settings)
{
    juce::String previousID;
    for (const auto& line : juce::StringArray::fromLines (settings.trimEnd()))
    {
        const auto parameterID = line.upToFirstOccurrenceOf ("=", false, false);
        const auto valueText = line.fromFirstOccurrenceOf ("=", false, false);
        require (line.contains ("="), "every settings line holds id=value");
        require (tamborel::findParameterSpec (parameterID) != nullptr, "every settings line names an existing parameter");
        require (previousID.isEmpty() || previousID.compare (parameterID) < 0, "settings lines come in ascending ID order, each ID once");
        require (std::isfinite (valueText.getDoubleValue()), "every drawn value is finite");
        previousID = parameterID;
    }
}
} // namespace

TAMBOREL_FUZZ_TARGET (description)
{
    ByteReader reader (data, size);
    const auto seed = reader.uint32();
    const auto description = reader.restAsText();

    auto& processor = sharedProcessor();
    restoreBaseline (processor);
    DescriptionGenerator generator (processor.apvts, seed);

    const auto settings = generator.drawSettings (normaliseDescription (description.trim()));
    requireWellFormedSettings (settings);

    if (const auto cleaned = DescriptionGenerator::cleanSettingsText (settings); cleaned.isNotEmpty())
        generator.applySettings (cleaned);
    requireLegalParameters (processor, "after applying the drawn settings");

    generator.applySettings (DescriptionGenerator::cleanSettingsText (description));
    requireLegalParameters (processor, "after reading the description as settings lines");
    return 0;
}
