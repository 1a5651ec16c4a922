#include "DescriptionGenerator.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

float uniformFromEngineOutput (std::uint32_t engineOutput) noexcept
{
    constexpr float twoToMinus32 = 1.0f / 4294967296.0f; // a power of two: the product is exact
    return static_cast<float> (engineOutput) * twoToMinus32;
}

namespace
{
std::uint32_t systemSeed()
{
    std::random_device device;
    return device();
}

/** The value as the settings and result texts write it: two decimals, a point, no spaces. */
juce::String twoDecimals (float value)
{
    return juce::String (value, 2);
}
} // namespace

DescriptionGenerator::DescriptionGenerator (juce::AudioProcessorValueTreeState& tree)
    : DescriptionGenerator (tree, systemSeed())
{
}

DescriptionGenerator::DescriptionGenerator (juce::AudioProcessorValueTreeState& tree, std::uint32_t seed)
    : apvts (tree), randomEngine (seed)
{
}

DescriptionGenerator::~DescriptionGenerator()
{
    waitForWorker();
}

bool DescriptionGenerator::startGeneration (const juce::String& description)
{
    if (workerRunning.load())
        return false;
    waitForWorker(); // an earlier worker that has finished still needs joining

    const auto generation = ++startedGeneration;
    // The completion's reference is taken here, on the message thread that
    // owns the generator, and handed to the worker whole.
    std::weak_ptr<CompletionState> completionReference = completion;
    workerRunning.store (true);
    try
    {
        worker = threadStarter ([this, generation, completionReference, text = description.trim()] {
            runGeneration (text);
            postCompletion (completionReference, generation);
            workerRunning.store (false);
        });
    }
    catch (...)
    {
        // No worker will ever clear these: leave the generator as it was, so
        // the next request can start.
        workerRunning.store (false);
        --startedGeneration;
        throw;
    }
    return true;
}

void DescriptionGenerator::waitForWorker()
{
    if (! worker.joinable())
        return;
    awaitingWorker.store (true);
    worker.join();
    awaitingWorker.store (false);
}

void DescriptionGenerator::postCompletion (std::weak_ptr<CompletionState> state, std::uint64_t generation)
{
    // Dropped by the framework when no message manager runs; a generator
    // destroyed before the call arrives leaves an expired reference behind.
    juce::MessageManager::callAsync ([state = std::move (state), generation] {
        if (auto alive = state.lock())
            alive->finishedGeneration.store (generation);
    });
}

juce::String DescriptionGenerator::runGeneration (juce::String description)
{
    const auto settings = drawSettings (normaliseDescription (description));
    const auto cleaned = cleanSettingsText (settings);
    appliedSettingsText = cleaned.isEmpty() ? noKeywordsText : applySettings (cleaned);
    return appliedSettingsText;
}

juce::String DescriptionGenerator::drawSettings (const juce::String& normalisedDescription)
{
    struct Range
    {
        float minValue, maxValue;
    };
    // Ordered by character code ("Z" before "a"), as the application order requires.
    std::map<std::string, std::vector<Range>> rangesByParameter;

    for (const KeywordPreset& entry : keywordTable.findMatchingPresets (normalisedDescription))
        for (const auto& rule : entry.rules)
            if (rule.probability >= drawUniform()) // every rule consumes one draw
                rangesByParameter[rule.parameterID.toStdString()].push_back ({ rule.minValue, rule.maxValue });

    juce::String settings;
    for (const auto& [parameterID, ranges] : rangesByParameter)
    {
        float minSum = 0.0f, maxSum = 0.0f;
        for (const auto& range : ranges)
        {
            minSum += range.minValue;
            maxSum += range.maxValue;
        }
        const auto count = (float) ranges.size();
        const auto averageMin = minSum / count;
        const auto averageMax = maxSum / count;
        const auto value = averageMin + drawUniform() * (averageMax - averageMin);
        settings << juce::String (parameterID) << "=" << twoDecimals (value) << "\n";
    }
    return settings;
}

juce::String DescriptionGenerator::cleanSettingsText (const juce::String& settingsText)
{
    juce::String cleaned;
    for (auto line : juce::StringArray::fromLines (settingsText.trim()))
        if (line = line.trim(); line.contains ("="))
            cleaned << line << "\n";
    return cleaned.trim();
}

juce::String DescriptionGenerator::applySettings (const juce::String& cleanedSettings)
{
    int applied = 0;
    juce::String lines;
    for (const auto& line : juce::StringArray::fromLines (cleanedSettings))
    {
        if (! line.contains ("="))
            continue;
        const auto parameterID = line.upToFirstOccurrenceOf ("=", false, false).trim();
        const auto value = (float) line.fromFirstOccurrenceOf ("=", false, false).trim().getDoubleValue();

        auto* parameter = apvts.getParameter (parameterID);
        // "nan" reads as a number that every range's clamp lets through.
        if (parameter == nullptr || std::isnan (value))
            continue;
        // The parameter snaps and clamps; the result line shows the value asked for.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        lines << parameterID << " = " << twoDecimals (value) << "\n";
        ++applied;
    }
    if (applied == 0)
        return noValidParametersText;
    return juce::String (applied) + " parameters applied:\n" + lines;
}
