/*
 * Finds the keyword entries that fit a text description, best first. Text goes through
 * normaliseDescription beforehand, since matching does not clean it; findMatchingPresets then
 * scores each entry with scoreOf and drops those without a hit. The table is filled once, in the
 * constructor.
 */
#include "KeywordTable.h"

#include <algorithm>

KeywordTable::KeywordTable()
{
    keywordPresets.clear();
    keywordPresets.reserve (288);
    // The call order sets the table order, which decides between equal scores.
    addTimingPresets();
    addEffectPresets();
    addIntensityPresets();
    addGenrePresets();
    addTexturePresets();
}

juce::String normaliseDescription (const juce::String& description)
{
    auto text = description.toLowerCase();
    for (auto separator : { ",", ".", "!", "?", ";", ":" })
        text = text.replace (separator, " ");
    // One pass only halves a run: four spaces become two, so it repeats until no pair is left.
    while (text.contains ("  "))
        text = text.replace ("  ", " ");
    return text.trim();
}

float scoreOf (const KeywordPreset& entry, const juce::String& normalisedDescription)
{
    int found = 0;
    float weightSum = 0.0f;
    for (const auto& keyword : entry.keywords)
    {
        // A plain substring test on purpose: "chair" finds "air".
        if (normalisedDescription.containsIgnoreCase (keyword))
        {
            ++found;
            weightSum += entry.weight;
        }
    }
    if (found == 0)
        return 0.0f;
    // Two hits at weight 0.5 give 1.0 x 1.3 = 1.3.
    return weightSum * (1.0f + 0.3f * (float) (found - 1));
}

std::vector<std::reference_wrapper<const KeywordPreset>> KeywordTable::findMatchingPresets (const juce::String& normalisedDescription) const
{
    struct Scored
    {
        const KeywordPreset* entry;
        float score;
    };
    std::vector<Scored> scored;
    for (const auto& entry : keywordPresets)
        if (const auto score = scoreOf (entry, normalisedDescription); score > 0.0f)
            scored.push_back ({ &entry, score });

    std::stable_sort (scored.begin(), scored.end(), [] (const Scored& a, const Scored& b) { return a.score > b.score; });

    // The references point into keywordPresets, so they must not outlive the table.
    std::vector<std::reference_wrapper<const KeywordPreset>> matches;
    matches.reserve (scored.size());
    for (const auto& item : scored)
        matches.push_back (std::cref (*item.entry));
    return matches;
}
