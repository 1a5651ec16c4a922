// The built keyword table, the normalisation of a description and the
// scoring and ordering of the entries it matches.

#include "generator/KeywordTable.h"
#include "parameters/Parameters.h"
#include "support/ExpectedKeywordTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

namespace
{
// The function-local static is built on the first call and then shared, so references into its
// presets stay valid for the whole run and positionOf can work from their addresses.
const KeywordTable& builtTable()
{
    static const KeywordTable table;
    return table;
}

// The index is not checked, so a test that uses fixed positions depends on the table holding 288
// entries, numbered 0 to 287.
const KeywordPreset& entryAt (int position) { return builtTable().presets()[(size_t) position]; }

// Pointer subtraction gives the index, which is only meaningful for an entry that lives inside
// builtTable()'s own vector. A copied entry, such as one in a table a test has altered, must not
// be passed here.
int positionOf (const KeywordPreset& entry) { return (int) (&entry - builtTable().presets().data()); }

// Counts entries, not occurrences, and compares whole keywords with case: an entry holding only
// "smoothly" would not count for "smooth".
int entriesHolding (const juce::String& keyword)
{
    const auto& presets = builtTable().presets();
    return (int) std::count_if (presets.begin(), presets.end(), [&] (const KeywordPreset& e) { return e.keywords.contains (keyword); });
}

// Linear search by ID that returns null when nothing matches, so callers test the pointer before
// they read the range or step through it.
const tamborel::ParameterSpec* specOf (const juce::String& id)
{
    for (const auto& spec : tamborel::parameterTable())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

// ---- The table as designed, read from its text ------------------------------

struct ExpectedRule
{
    juce::String parameterID;
    // Left empty when the design names a parameter without fixing its values. ruleFault then
    // checks only that the built values fit the parameter, instead of comparing them with given
    // numbers.
    std::optional<std::pair<float, float>> values;
    // These bounds stay in force when no probability is written. A single written probability sets
    // both to the same number, which demands an exact match.
    float lowestProbability = 0.1f, highestProbability = 1.0f;
};

/** One rule, or one module group: its main setting first, the rest in any order. */
struct ExpectedPiece
{
    std::vector<ExpectedRule> rules;
    bool isGroup = false;
};

struct ExpectedEntry
{
    float weight = 0.0f;
    juce::StringArray keywords;
    std::vector<ExpectedPiece> pieces;
};

/** The nearest float to the decimal written, as the table stores it. */
float nearestFloat (const juce::String& decimal) { return std::strtof (decimal.toRawUTF8(), nullptr); }

// Turns "0.6" into the bounds 0.6 and 0.6, and "0.5-0.8" into 0.5 and 0.8. The first dash is taken
// as the separator, so a probability can't carry a minus sign.
void readProbability (const juce::String& written, ExpectedRule& rule)
{
    if (written.isEmpty())
        return;
    const auto dash = written.indexOfChar ('-');
    rule.lowestProbability = nearestFloat (dash < 0 ? written : written.substring (0, dash));
    rule.highestProbability = nearestFloat (dash < 0 ? written : written.substring (dash + 1));
}

// Reads "id=20..80" as the values 20 and 80, "id=5" as 5 and 5, and a bare "id" as a rule with
// free values. The probability comes in separately because the members of a group share the one
// written after the closing brace.
ExpectedRule readRule (const juce::String& written, const juce::String& probability)
{
    ExpectedRule rule;
    rule.parameterID = written.upToFirstOccurrenceOf ("=", false, false);
    if (written.containsChar ('='))
    {
        const auto values = written.fromFirstOccurrenceOf ("=", false, false);
        const auto low = values.upToFirstOccurrenceOf ("..", false, false);
        // Without the test for "..", a single value would give an empty upper part, which strtof
        // reads as 0, and "5" would become 5 to 0.
        const auto high = values.contains ("..") ? values.fromFirstOccurrenceOf ("..", false, false) : low;
        rule.values = std::pair { nearestFloat (low), nearestFloat (high) };
    }
    readProbability (probability, rule);
    return rule;
}

ExpectedPiece readPiece (const juce::String& written)
{
    ExpectedPiece piece;
    const auto body = written.upToLastOccurrenceOf ("@", false, false);
    // JUCE returns the whole string when the searched text is absent, so without this check a rule
    // with no "@" would have its own name parsed as a probability.
    const auto probability = written.containsChar ('@') ? written.fromLastOccurrenceOf ("@", false, false) : juce::String();
    if (! written.startsWithChar ('{'))
    {
        piece.rules.push_back (readRule (written.containsChar ('@') ? body : written, probability));
        return piece;
    }
    piece.isGroup = true;
    const auto inside = written.fromFirstOccurrenceOf ("{", false, false).upToFirstOccurrenceOf ("}", false, false);
    const auto groupProbability = written.fromFirstOccurrenceOf ("}", false, false).fromFirstOccurrenceOf ("@", false, false);
    for (const auto& member : juce::StringArray::fromTokens (inside, " ", ""))
        piece.rules.push_back (readRule (member, groupProbability));
    return piece;
}

// Splitting at spaces also cuts groups apart, so tokens are joined again until the brace closes.
// "{a b=1 c}@0.5" arrives as "{a", "b=1" and "c}@0.5", and becomes one piece at the third token. A
// token that doesn't open a brace is a piece at once.
std::vector<ExpectedPiece> readPieces (const juce::String& written)
{
    std::vector<ExpectedPiece> pieces;
    juce::String pending;
    for (const auto& token : juce::StringArray::fromTokens (written, " ", ""))
    {
        pending = pending.isEmpty() ? token : pending + " " + token;
        if (! pending.startsWithChar ('{') || pending.containsChar ('}'))
        {
            pieces.push_back (readPiece (pending));
            pending.clear();
        }
    }
    return pieces;
}

// Parses the text once and keeps the result. Each line has three fields split by "|": the weight,
// the comma-separated keywords, and the pieces. Line order is the entry order that tableFaults
// compares by position.
const std::vector<ExpectedEntry>& expectedTable()
{
    static const auto entries = [] {
        std::vector<ExpectedEntry> read;
        // Trimming first keeps line breaks around the text from being read as extra, empty
        // entries.
        for (const auto& line : juce::StringArray::fromLines (juce::String (tamborel::test::expectedKeywordEntries).trim()))
        {
            const auto fields = juce::StringArray::fromTokens (line, "|", "");
            ExpectedEntry entry;
            entry.weight = nearestFloat (fields[0].trim());
            for (const auto& keyword : juce::StringArray::fromTokens (fields[1], ",", ""))
                entry.keywords.add (keyword.trim());
            entry.pieces = readPieces (fields[2].trim());
            read.push_back (std::move (entry));
        }
        return read;
    }();
    return entries;
}

// ---- Comparing a table with it ---------------------------------------------

juce::String describe (const PresetRule& rule)
{
    return rule.parameterID + " " + juce::String (rule.minValue) + ".." + juce::String (rule.maxValue) + " p " + juce::String (rule.probability);
}

/** What is wrong with one built rule against its expectation; empty when nothing is. */
juce::String ruleFault (const PresetRule& rule, const ExpectedRule& expected)
{
    // The probability is checked first, so a rule that is wrong in both respects reports only its
    // probability. Both bounds are inclusive.
    if (rule.probability < expected.lowestProbability || rule.probability > expected.highestProbability)
        return describe (rule) + ": probability outside " + juce::String (expected.lowestProbability) + ".." + juce::String (expected.highestProbability);
    if (expected.values)
    {
        // Exact float comparison works because the expected numbers were rounded to the nearest
        // float, just as the table's are. Rules with fixed values return before the range check
        // below, since the design may fix values outside a parameter's range, such as 120 to 200
        // for the spread width.
        if (rule.minValue != expected.values->first || rule.maxValue != expected.values->second)
            return describe (rule) + ": expected " + juce::String (expected.values->first) + ".." + juce::String (expected.values->second);
        return {};
    }
    const auto* spec = specOf (rule.parameterID);
    if (spec == nullptr)
        return describe (rule) + ": no such parameter";
    if (rule.minValue < spec->minimum || rule.maxValue > spec->maximum || rule.minValue > rule.maxValue)
        return describe (rule) + ": outside the parameter's range or reversed";
    // Whole numbers are demanded only where the step is exactly 1; other step sizes are not
    // checked. A value of 3.5 fails here because it rounds to 4.
    if (spec->step == 1.0f && (rule.minValue != std::round (rule.minValue) || rule.maxValue != std::round (rule.maxValue)))
        return describe (rule) + ": off the parameter's step of 1";
    return {};
}

/** Checks the built rules of one piece, starting at `first`. */
void comparePiece (const std::vector<PresetRule>& rules, size_t first, const ExpectedPiece& piece, std::optional<float>& previousGroupProbability,
                   juce::StringArray& faults)
{
    // The caller has made sure that the rules from `first` to the end of the piece exist; nothing
    // here checks the index again.
    const auto& expectedRules = piece.rules;
    // The main setting has to come first even in a group. When it doesn't, the rest of the piece
    // can't be lined up, so one fault is reported and the comparison ends.
    if (rules[first].parameterID != expectedRules.front().parameterID)
    {
        faults.add ("rule " + juce::String ((int) first) + " is " + rules[first].parameterID + ", expected " + expectedRules.front().parameterID);
        return;
    }
    juce::StringArray builtRest, expectedRest;
    for (size_t i = 1; i < expectedRules.size(); ++i)
    {
        builtRest.add (rules[first + i].parameterID);
        expectedRest.add (expectedRules[i].parameterID);
    }
    // Sorting both lists makes the order of a group's further members irrelevant while still
    // catching a missing, foreign or repeated ID. A piece that isn't a group holds one rule, so
    // both lists are empty then.
    if (piece.isGroup)
    {
        builtRest.sort (false);
        expectedRest.sort (false);
    }
    if (builtRest != expectedRest)
    {
        faults.add ("rules after " + expectedRules.front().parameterID + ": " + builtRest.joinIntoString (" ") + ", expected " + expectedRest.joinIntoString (" "));
        return;
    }

    for (size_t i = 0; i < expectedRules.size(); ++i)
    {
        const auto& rule = rules[first + i];
        // Expectations are looked up by ID and not by index because group members may stand in
        // another order. The search can't fail: the main settings and the remaining IDs have
        // already been found equal.
        const auto matching = std::find_if (expectedRules.begin(), expectedRules.end(), [&] (const ExpectedRule& e) { return e.parameterID == rule.parameterID; });
        if (const auto fault = ruleFault (rule, *matching); fault.isNotEmpty())
            faults.add (fault);
        if (piece.isGroup && rule.probability != rules[first].probability)
            faults.add (describe (rule) + ": not its group's probability");
    }
    if (! piece.isGroup)
        return;
    // Equal probabilities pass; only a rise is a fault. Groups at 0.7, 0.7 and 0.5 are fine, while
    // 0.5 followed by 0.7 is reported. Single rules between two groups return above and leave the
    // remembered value alone.
    if (previousGroupProbability && rules[first].probability > *previousGroupProbability)
        faults.add ("group of " + rules[first].parameterID + " likelier than the group before it");
    previousGroupProbability = rules[first].probability;
}

// Walks the expected pieces along the built rules, with `next` marking the first rule not yet
// claimed. Each piece claims as many rules as it expects, even after a mismatch, so one wrong
// piece doesn't shift the ones behind it.
juce::StringArray entryFaults (const KeywordPreset& built, const ExpectedEntry& expected)
{
    juce::StringArray faults;
    if (built.keywords != expected.keywords)
        faults.add ("keywords " + built.keywords.joinIntoString (", ") + ", expected " + expected.keywords.joinIntoString (", "));
    if (built.weight != expected.weight)
        faults.add ("weight " + juce::String (built.weight) + ", expected " + juce::String (expected.weight));

    size_t next = 0;
    std::optional<float> previousGroupProbability;
    for (const auto& piece : expected.pieces)
    {
        // Guards the unchecked indexing in comparePiece. With 10 built rules, 8 already claimed
        // and a piece of 3, the sum 11 exceeds 10 and the walk stops.
        if (next + piece.rules.size() > built.rules.size())
        {
            faults.add ("too few rules: " + juce::String ((int) built.rules.size()));
            return faults;
        }
        comparePiece (built.rules, next, piece, previousGroupProbability, faults);
        next += piece.rules.size();
    }
    if (next != built.rules.size())
        faults.add ("rules beyond the " + juce::String ((int) next) + " expected");
    return faults;
}

/** Every difference between a table and the designed one, each naming its entry. */
juce::StringArray tableFaults (const std::vector<KeywordPreset>& table)
{
    juce::StringArray faults;
    const auto& expected = expectedTable();
    if (table.size() != expected.size())
        faults.add (juce::String ((int) table.size()) + " entries, expected " + juce::String ((int) expected.size()));
    // The shorter length bounds the loop, so a table with a missing or extra entry gets its size
    // fault and is still compared as far as both reach.
    for (size_t position = 0; position < std::min (table.size(), expected.size()); ++position)
        for (const auto& fault : entryFaults (table[position], expected[position]))
            faults.add ("entry " + juce::String ((int) position) + " (" + expected[position].keywords[0] + "): " + fault);
    return faults;
}

// Positions come back in the order of the matches, not in table order. The loop variable has to be
// a reference, because positionOf needs the address of the stored entry.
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
    // Stops the test before entryAt could read past the end.
    ASSERT_EQ (builtTable().presets().size(), 288u);

    struct Case
    {
        int position;
        const char* firstKeyword;
        int keywordCount;
    };
    // Tests further down reach their entries as offsets from these starts, as in 55 + 35 or 156 +
    // 28. Inserting an entry would shift those positions, and this test would then show where.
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

TEST (KeywordTable, EveryEntryHoldsItsDesignedKeywordsWeightAndRules)
{
    // Pins the expectation as well, so that a table and a design text which both lost the same
    // entries can't agree with each other unnoticed.
    ASSERT_EQ (expectedTable().size(), 288u);
    const auto faults = tableFaults (builtTable().presets());
    EXPECT_TRUE (faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString ("\n");
}

TEST (KeywordTable, ComparisonWithTheDesignCatchesSmallSlips)
{
    using Table = std::vector<KeywordPreset>;
    struct Case
    {
        const char* slip;
        std::function<void (Table&)> make;
        // False marks a change the design allows, which the comparison must leave unreported.
        bool caught;
    };
    // Each slip alters one aspect, to show that the matching check notices it. The group-member
    // case picks 0.7 if the neighbouring rule already holds 0.6, and 0.6 otherwise, so that the
    // two surely differ whatever the table contains.
    const Case cases[] = {
        { "keywords swapped between entries of one size", [] (Table& t) { std::swap (t[1].keywords.getReference (1), t[3].keywords.getReference (1)); }, true },
        { "keywords swapped within an entry", [] (Table& t) { t[18].keywords.move (0, 1); }, true },
        { "weights swapped", [] (Table& t) { std::swap (t[55].weight, t[56].weight); }, true },
        { "probabilities of two options swapped", [] (Table& t) { std::swap (t[13].rules[2].probability, t[13].rules[5].probability); }, true },
        { "rules of a fixed order swapped", [] (Table& t) { std::swap (t[0].rules[1], t[0].rules[2]); }, true },
        { "a group's Mix before its main setting", [] (Table& t) { std::swap (t[56].rules[0], t[56].rules[1]); }, true },
        { "a group member of another probability", [] (Table& t) { t[57].rules[3].probability = 0.6f == t[57].rules[2].probability ? 0.7f : 0.6f; }, true },
        { "a later group likelier than the first", [] (Table& t) { t[200 + 1].rules[0].probability = t[200 + 1].rules[1].probability = 0.8f; }, true },
        { "a value the design fixes changed", [] (Table& t) { t[55].rules[0].maxValue = 8001.0f; }, true },
        { "a free value beyond its parameter's range", [] (Table& t) { t[17].rules[2].maxValue = 23.0f; }, true },
        { "a free value off its step of 1", [] (Table& t) { t[17].rules[2].minValue += 0.5f; }, true },
        { "a leading probability changed", [] (Table& t) { t[156 + 28].rules[0].probability = 1.0f; }, true },
        { "a rule added", [] (Table& t) { t[100].rules.push_back (t[100].rules.back()); }, true },
        { "a rule dropped", [] (Table& t) { t[287].rules.pop_back(); }, true },
        { "an entry dropped", [] (Table& t) { t.pop_back(); }, true },
        { "a group's Mix and further setting in the other order", [] (Table& t) { std::swap (t[55 + 14].rules[1], t[55 + 14].rules[2]); }, false },
    };
    // Measured against the built table's own faults, so that a slip in the
    // table itself does not make every case look caught.
    const auto faultsBefore = tableFaults (builtTable().presets());
    for (const auto& c : cases)
    {
        // A fresh copy for each case keeps the shared table intact and stops slips from adding up.
        auto table = builtTable().presets();
        c.make (table);
        EXPECT_EQ (tableFaults (table) != faultsBefore, c.caught) << c.slip;
    }
}

TEST (KeywordTable, KeywordsAreStoredExactlyAndShared)
{
    EXPECT_EQ (entriesHolding ("smooth"), 8);
    const auto& presets = builtTable().presets();
    // Several entries may begin with the same keyword, so a first keyword doesn't identify an
    // entry; the helpers use positions for that.
    EXPECT_EQ (std::count_if (presets.begin(), presets.end(), [] (const KeywordPreset& e) { return e.keywords[0] == "crystalline"; }), 3);

    // Keywords with spaces, hyphens and digits must come through whole: a split of "160 bpm" or
    // "lo-fi" would leave no entry holding the exact text.
    for (const auto* keyword : { "ultra fast", "lo-fi", "160 bpm", "808", "half-time" })
        EXPECT_GE (entriesHolding (keyword), 1) << keyword;
}

TEST (KeywordTable, RulesKeepTheirWrittenValues)
{
    // "straight": ten rules, eight of them single note divisions.
    const auto& straight = entryAt (15).rules;
    ASSERT_EQ (straight.size(), 10u);
    // A single note division is stored as a range whose two ends are equal, which is what tells
    // these eight rules from the other two.
    EXPECT_EQ (std::count_if (straight.begin(), straight.end(), [] (const PresetRule& r) { return r.parameterID == stutterTimeBpmID && r.minValue == r.maxValue; }), 8);

    // Outside its parameter's range, stored unchanged: applying clamps it.
    const auto& wide = entryAt (55 + 35).rules.front();
    EXPECT_EQ (wide.parameterID, spreadWidthID);
    EXPECT_EQ (wide.minValue, 120.0f);
    EXPECT_EQ (wide.maxValue, 200.0f);

    const auto& pingPong = entryAt (55 + 18).rules;
    // Searched by ID because the place of a further setting within its group is not fixed. The
    // assertion that follows keeps the end iterator from being read.
    const auto found = std::find_if (pingPong.begin(), pingPong.end(), [] (const PresetRule& r) { return r.parameterID == delayPingPongID; });
    ASSERT_NE (found, pingPong.end());
    EXPECT_EQ (found->minValue, 1.0f);
    EXPECT_EQ (found->maxValue, 1.0f);

    // Floats hold the nearest value to the decimal written.
    EXPECT_EQ (entryAt (156).rules.front().minValue, 31.25f);
    // 0.6 has no exact binary form. The comparison holds because the literal and the stored number
    // round to the same float; a value computed in double and compared as such would differ.
    EXPECT_EQ (entryAt (118).rules[2].probability, 0.6f);
}

TEST (KeywordTable, EveryRuleNamesASettableParameterAndProbabilitiesAreInRange)
{
    for (const auto& entry : builtTable().presets())
    {
        // Each entry needs at least one rule with probability 1.
        EXPECT_TRUE (std::any_of (entry.rules.begin(), entry.rules.end(), [] (const PresetRule& r) { return r.probability == 1.0f; })) << entry.keywords[0];
        for (const auto& rule : entry.rules)
        {
            const auto* spec = specOf (rule.parameterID);
            // A fatal assertion, since the next check reads through the pointer.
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
    // Built apart from the shared instance, so equal contents show that construction gives a
    // repeatable result. The sizes are asserted before the loops because both tables are indexed
    // together.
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
    // In the first case the comma becomes a space next to the existing one, the pair collapses,
    // and the "!" turns into a trailing space that is trimmed: "ultra fast". Hyphens and
    // apostrophes stay. Tabs and line breaks survive inside the text, yet the last case shows them
    // trimmed from its ends.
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

    // The negative checks on entry 0 would prove nothing if it didn't hold this keyword.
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
    // Entries without a match are left out of the result, not returned with a score of 0.
    EXPECT_TRUE (matchedPositions ("zzz qqq").empty());
}

TEST (DescriptionMatching, ScoreIsWeightPerKeywordTimesTheMultiKeywordFactor)
{
    // A hand-made entry with no rules keeps the expected scores independent of the table's
    // contents.
    const KeywordPreset entry { { "dark", "deep", "heavy" }, {}, 2.0f };
    struct Case
    {
        const char* description;
        float score;
    };
    // The factor is 1 for one matching keyword, 1.3 for two and 1.6 for three. The order of the
    // words in the description has no effect.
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
    // "triplets" contains "triplet", so both keywords are found in one word: 2 x 1.0 x 1.3 = 2.6.
    EXPECT_FLOAT_EQ (scoreOf (nested, "triplets"), 2.6f);
}

TEST (DescriptionMatching, HighestScoreFirstAndEqualScoresInTableOrder)
{
    const auto description = normaliseDescription ("smooth warm dark lo-fi tape vintage crystal glass metallic soft");
    // The same normalised text goes to the search and to scoreOf below, so the recomputed scores
    // are for the description that was matched.
    const auto matches = builtTable().findMatchingPresets (description);
    ASSERT_GT (matches.size(), 10u);

    int equalScoreNeighbours = 0;
    for (size_t i = 1; i < matches.size(); ++i)
    {
        const auto previous = scoreOf (matches[i - 1], description);
        const auto score = scoreOf (matches[i], description);
        ASSERT_GE (previous, score);
        // Ties are judged by exact equality. Among them the lower table position must come first,
        // which makes the order of results repeatable.
        if (previous == score)
        {
            ++equalScoreNeighbours;
            EXPECT_LT (positionOf (matches[i - 1]), positionOf (matches[i]));
        }
    }
    EXPECT_GT (equalScoreNeighbours, 0) << "the description should produce ties";
}
