// The built keyword table, the normalisation of a description and the
// scoring and ordering of the entries it matches.

#include "generator/KeywordTable.h"
#include "parameters/Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const KeywordTable& builtTable()
{
    static const KeywordTable table;
    return table;
}

const KeywordPreset& entryAt (int position) { return builtTable().presets()[(size_t) position]; }

int positionOf (const KeywordPreset& entry) { return (int) (&entry - builtTable().presets().data()); }

int entriesHolding (const juce::String& keyword)
{
    const auto& presets = builtTable().presets();
    return (int) std::count_if (presets.begin(), presets.end(), [&] (const KeywordPreset& e) { return e.keywords.contains (keyword); });
}

const tamborel::ParameterSpec* specOf (const juce::String& id)
{
    for (const auto& spec : tamborel::parameterTable())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

std::vector<int> matchedPositions (const juce::String& description)
{
    std::vector<int> positions;
    for (const KeywordPreset& entry : builtTable().findMatchingPresets (normaliseDescription (description)))
        positions.push_back (positionOf (entry));
    return positions;
}
} // namespace

TEST (KeywordTable, CategoriesBeginAndEndWhereTheDesignPutsThem)
{
    ASSERT_EQ (builtTable().presets().size(), 288u);

    struct Case
    {
        int position;
        const char* firstKeyword;
        int keywordCount;
    };
    const Case cases[] = { { 0, "instant", 5 }, { 55, "filter", 5 }, { 118, "subtle", 5 }, { 156, "glitch", 6 }, { 200, "vintage", 8 }, { 202, "wool", 6 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (entryAt (c.position).keywords[0], c.firstKeyword) << c.position;
        EXPECT_EQ (entryAt (c.position).keywords.size(), c.keywordCount) << c.position;
    }

    const auto& last = entryAt (287);
    EXPECT_EQ (last.keywords, (juce::StringArray { "khaki", "military", "canvas", "utility", "field", "tactical" }));
    EXPECT_EQ (last.weight, 1.7f);

    for (int position = 118; position < 156; ++position)
        EXPECT_EQ (entryAt (position).keywords.size(), 5) << "intensity entries hold five keywords";
}

TEST (KeywordTable, KeywordsAreStoredExactlyAndShared)
{
    EXPECT_EQ (entriesHolding ("smooth"), 8);
    const auto& presets = builtTable().presets();
    EXPECT_EQ (std::count_if (presets.begin(), presets.end(), [] (const KeywordPreset& e) { return e.keywords[0] == "crystalline"; }), 3);

    for (const auto* keyword : { "ultra fast", "lo-fi", "160 bpm", "808", "half-time" })
        EXPECT_GE (entriesHolding (keyword), 1) << keyword;
}

TEST (KeywordTable, RulesKeepTheirWrittenValues)
{
    // "straight": ten rules, eight of them single note divisions.
    const auto& straight = entryAt (15).rules;
    ASSERT_EQ (straight.size(), 10u);
    EXPECT_EQ (std::count_if (straight.begin(), straight.end(), [] (const PresetRule& r) { return r.parameterID == stutterTimeBpmID && r.minValue == r.maxValue; }), 8);

    // Outside its parameter's range, stored unchanged: applying clamps it.
    const auto& wide = entryAt (55 + 35).rules.front();
    EXPECT_EQ (wide.parameterID, spreadWidthID);
    EXPECT_EQ (wide.minValue, 120.0f);
    EXPECT_EQ (wide.maxValue, 200.0f);

    const auto& pingPong = entryAt (55 + 18).rules;
    const auto found = std::find_if (pingPong.begin(), pingPong.end(), [] (const PresetRule& r) { return r.parameterID == delayPingPongID; });
    ASSERT_NE (found, pingPong.end());
    EXPECT_EQ (found->minValue, 1.0f);
    EXPECT_EQ (found->maxValue, 1.0f);

    // Floats hold the nearest value to the decimal written.
    EXPECT_EQ (entryAt (156).rules.front().minValue, 31.25f);
    EXPECT_EQ (entryAt (118).rules[2].probability, 0.6f);
}

TEST (KeywordTable, EveryRuleNamesASettableParameterAndProbabilitiesAreInRange)
{
    for (const auto& entry : builtTable().presets())
    {
        EXPECT_TRUE (std::any_of (entry.rules.begin(), entry.rules.end(), [] (const PresetRule& r) { return r.probability == 1.0f; })) << entry.keywords[0];
        for (const auto& rule : entry.rules)
        {
            const auto* spec = specOf (rule.parameterID);
            ASSERT_NE (spec, nullptr) << rule.parameterID;
            EXPECT_FALSE (spec->isRangeCompanion) << rule.parameterID;
            EXPECT_LE (rule.minValue, rule.maxValue) << entry.keywords[0] << " " << rule.parameterID;
            EXPECT_GE (rule.probability, 0.1f);
            EXPECT_LE (rule.probability, 1.0f);
        }
    }
}

TEST (KeywordTable, BuildingTwiceGivesEqualTables)
{
    const KeywordTable again;
    ASSERT_EQ (again.presets().size(), builtTable().presets().size());
    for (size_t i = 0; i < again.presets().size(); ++i)
    {
        const auto& a = again.presets()[i];
        const auto& b = builtTable().presets()[i];
        EXPECT_EQ (a.keywords, b.keywords);
        EXPECT_EQ (a.weight, b.weight);
        ASSERT_EQ (a.rules.size(), b.rules.size());
        for (size_t r = 0; r < a.rules.size(); ++r)
            EXPECT_TRUE (a.rules[r].parameterID == b.rules[r].parameterID && a.rules[r].minValue == b.rules[r].minValue
                         && a.rules[r].maxValue == b.rules[r].maxValue && a.rules[r].probability == b.rules[r].probability);
    }
}

TEST (DescriptionNormalisation, SeparatorsBecomeSpacesAndSpacesCollapse)
{
    struct Case
    {
        const char* description;
        const char* normalised;
    };
    const Case cases[] = {
        { "Ultra, fast!", "ultra fast" },
        { "FAST", "fast" },
        { "ultra-fast", "ultra-fast" },
        { "dark;lo-fi:tape?yes.", "dark lo-fi tape yes" },
        { "   ,.!?;:   ", "" },
        { "", "" },
        { "it's  half    time", "it's half time" },
        { "ultra\nfast", "ultra\nfast" },   // a line break is not a separator
        { "ultra\t fast", "ultra\t fast" }, // nor is a tab
        { "\t wide \n", "wide" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (normaliseDescription (c.description), juce::String (c.normalised)) << c.description;
}

TEST (DescriptionMatching, SubstringsCaseAndSeparatorsDecideWhatIsFound)
{
    auto matches = [] (const juce::String& description, int position) {
        const auto found = matchedPositions (description);
        return std::find (found.begin(), found.end(), position) != found.end();
    };
    auto holds = [] (int position, const char* keyword) { return entryAt (position).keywords.contains (keyword); };

    ASSERT_TRUE (holds (0, "ultra fast"));
    EXPECT_TRUE (matches ("Ultra, fast!", 0));
    EXPECT_FALSE (matches ("ultra-fast", 0));
    EXPECT_FALSE (matches ("ultra\nfast", 0));
    EXPECT_TRUE (matches ("ultra-fast", 2)) << "\"fast\" is still found";
    EXPECT_TRUE (matches ("FAST", 2));

    // Plain substring matching: "chair" holds "air".
    for (int position = 0; position < 288; ++position)
    {
        if (holds (position, "air"))
        {
            EXPECT_TRUE (matches ("a chair", position)) << position;
        }
    }

    EXPECT_TRUE (matchedPositions (" ,.!?;: ").empty());
    EXPECT_TRUE (matchedPositions ("zzz qqq").empty());
}

TEST (DescriptionMatching, ScoreIsWeightPerKeywordTimesTheMultiKeywordFactor)
{
    const KeywordPreset entry { { "dark", "deep", "heavy" }, {}, 2.0f };
    struct Case
    {
        const char* description;
        float score;
    };
    const Case cases[] = {
        { "nothing here", 0.0f },
        { "dark", 2.0f },
        { "dark dark dark", 2.0f }, // a keyword counts once
        { "dark deep", 5.2f },      // 2 x 2.0 x 1.3
        { "heavy deep dark", 9.6f }, // 3 x 2.0 x 1.6
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (scoreOf (entry, c.description), c.score) << c.description;

    // Overlapping keywords both count.
    const KeywordPreset nested { { "triplet", "triplets" }, {}, 1.0f };
    EXPECT_FLOAT_EQ (scoreOf (nested, "triplets"), 2.6f);
}

TEST (DescriptionMatching, HighestScoreFirstAndEqualScoresInTableOrder)
{
    const auto description = normaliseDescription ("smooth warm dark lo-fi tape vintage crystal glass metallic soft");
    const auto matches = builtTable().findMatchingPresets (description);
    ASSERT_GT (matches.size(), 10u);

    int equalScoreNeighbours = 0;
    for (size_t i = 1; i < matches.size(); ++i)
    {
        const auto previous = scoreOf (matches[i - 1], description);
        const auto score = scoreOf (matches[i], description);
        ASSERT_GE (previous, score);
        if (previous == score)
        {
            ++equalScoreNeighbours;
            EXPECT_LT (positionOf (matches[i - 1]), positionOf (matches[i]));
        }
    }
    EXPECT_GT (equalScoreNeighbours, 0) << "the description should produce ties";
}
