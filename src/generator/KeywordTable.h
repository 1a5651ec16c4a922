#pragma once

#include "KeywordPreset.h"

#include <functional>
#include <vector>

/** The 288 entries the generator knows, in their fixed order (timing, effect,
    intensity, genre, texture). The builders are generated at build time from
    resources/keyword_table.txt, which a checker holds to the table's design.

    Built once on construction and never changed afterwards, so any number of
    threads may read it without a lock. */
class KeywordTable
{
public:
    KeywordTable();

    const std::vector<KeywordPreset>& presets() const noexcept { return keywordPresets; }

    /** The entries whose keywords occur in a normalised description, highest
        score first; entries of equal score keep their table order. */
    std::vector<std::reference_wrapper<const KeywordPreset>> findMatchingPresets (const juce::String& normalisedDescription) const;

private:
    void addTimingPresets();
    void addEffectPresets();
    void addIntensityPresets();
    void addGenrePresets();
    void addTexturePresets();

    std::vector<KeywordPreset> keywordPresets;
};

/** Lower-cased; , . ! ? ; : turned into spaces; runs of spaces collapsed;
    leading and trailing white space removed. */
juce::String normaliseDescription (const juce::String& description);

/** n keywords found (each once, by plain substring): n x weight x (1 + 0.3 (n - 1)),
    in single precision; 0 when none is found. */
float scoreOf (const KeywordPreset& entry, const juce::String& normalisedDescription);
