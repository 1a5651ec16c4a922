// Checks the generator's keyword table (resources/keyword_table.txt) and
// writes the five table builders from it as literal C++ data.
//
// The table is hand-written data, so every rule of its design is checked
// here, against the plug-in's own parameter layout: the shape of every entry
// and rule, the ranges and steps, the module groups and their probabilities,
// and every count and histogram the design fixes. Any violation is reported
// with its line and fails the build; nothing is written then.
//
// usage: make_keyword_table <table> <output.cpp>

#include "parameters/Parameters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace
{
// ---------------------------------------------------------------------------
// What the table must be: the design's counts, written once as data.
// ---------------------------------------------------------------------------
struct CategoryShape
{
    // The table's headings must match this text: readTable compares it with the word between the
    // square brackets. The same text opens the position printed by where(), such as "effect 18".
    const char* name;
    const char* builder;
    // firstPosition is the number of entries in the categories above, so it must move with their
    // entry counts: 0, then 55, then 55 + 63 = 118, then 156 and 200, ending at 200 + 88 = 288,
    // which is totalEntries.
    int firstPosition, entries, keywords, rules;
    int minKeywords, maxKeywords, minRules, maxRules;
    // Weights are held as whole tenths, so 25 stands for 2.5. This lets the span checks compare
    // integers rather than decimal fractions that binary floating point cannot hold exactly.
    int minWeightTenths, maxWeightTenths;
    int parametersTouched;
};

// A row is found by using a Category as the index, so the rows must stand in the order of that
// enum. The columns also have to add up to the totals further down: keywords 287 + 316 + 190 + 204
// + 530 = 1527, and rules 259 + 267 + 253 + 329 + 530 = 1638.
const CategoryShape categoryShapes[] = {
    { "timing", "addTimingPresets", 0, 55, 287, 259, 4, 8, 4, 10, 7, 25, 6 },
    { "effect", "addEffectPresets", 55, 63, 316, 267, 4, 6, 2, 8, 13, 23, 69 },
    { "intensity", "addIntensityPresets", 118, 38, 190, 253, 5, 5, 4, 7, 8, 26, 46 },
    { "genre", "addGenrePresets", 156, 44, 204, 329, 4, 6, 6, 9, 14, 25, 42 },
    { "texture", "addTexturePresets", 200, 88, 530, 530, 6, 8, 6, 7, 12, 24, 41 },
};
// The values index categoryShapes and are cast to and from int, so they must start at 0 without
// gaps. Their order is also the order in which readTable demands the headings, and numCategories
// must stay last because the loops use it as their bound.
enum Category { timing, effect, intensity, genre, texture, numCategories };

// These totals are compared with sums taken over the entries themselves, apart from the
// per-category figures. A change to one category therefore needs both its row above and the
// matching total here.
constexpr int totalEntries = 288, totalKeywords = 1527, distinctKeywords = 1178, totalRules = 1638, totalParameters = 76;
constexpr int distinctWithSpace = 231, distinctWithHyphen = 12, distinctWithDigit = 10;
constexpr int keywordsInSeveralEntries = 227, mostEntriesPerKeyword = 8, containedKeywordPairs = 91;
// The two kinds of group add up to the total, 556 + 45 = 601. A group of a single rule is counted
// in neither kind, so it would show up as a total that no longer fits.
constexpr int totalGroups = 601, pairGroups = 556, groupsWithSecondaries = 45;
constexpr int stutterTimeBpmRules = 128, stutterTimeFreeRules = 89, secondariesInOneRule = 11;

// Maps from a keyword count to the number of entries having it. It agrees with the totals: 41 +
// 123 + 122 + 2 = 288 entries, and 41*4 + 123*5 + 122*6 + 2*8 = 1527 keywords.
const std::map<int, int> keywordsPerEntryCounts { { 4, 41 }, { 5, 123 }, { 6, 122 }, { 8, 2 } };
const std::map<int, int> weightCounts { { 7, 1 }, { 8, 2 }, { 9, 3 }, { 10, 2 }, { 11, 5 }, { 12, 11 }, { 13, 19 }, { 14, 30 }, { 15, 30 }, { 16, 37 }, { 17, 29 }, { 18, 31 }, { 19, 18 }, { 20, 25 }, { 21, 13 }, { 22, 12 }, { 23, 9 }, { 24, 6 }, { 25, 4 }, { 26, 1 } };
// Keys are probabilities in tenths, so { 10, 1079 } means 1079 rules that are certain. The counts
// add up to the 1638 rules, so adding or removing one rule changes this map as well as the totals.
const std::map<int, int> probabilityCounts { { 1, 2 }, { 2, 3 }, { 3, 15 }, { 4, 9 }, { 5, 13 }, { 6, 58 }, { 7, 126 }, { 8, 226 }, { 9, 107 }, { 10, 1079 } };

const char* const timingParameters[] = { "stutterSync", "refreshSync", "stutterTimeBpm", "refreshTimeBpm", "stutterTimeFree", "refreshTimeFree" };
// Settings a module group may hold besides its main setting and Mix. checkTable also demands that
// each name here is used by at least one rule, so a name cannot be added before the table uses it.
const char* const secondarySettings[] = { "gateAttack", "gateRelease", "sidechainShape", "saturationWarmth", "distortionTone", "exciterAmt", "vibratoDepth", "tremoloDepth", "tapesimFlutter", "chorusRate", "flangerRate", "flangerFeedback", "phaserRate", "phaserOrder", "deesserThreshold", "delayFeedback", "delayPingPong", "reverbDiffuse", "reverbPreDelay", "compressorRatio", "compressorAttack", "compressorRelease", "limiterRelease" };

/** Modules whose main setting and Mix a category leaves alone (fade is never touched). */
const std::map<Category, std::set<juce::String>> modulesLeftAlone {
    { effect, { "fade" } },
    { intensity, { "fade", "telephone" } },
    { genre, { "fade", "telephone", "vibrato", "deesser", "spread" } },
    { texture, { "fade", "sidechain", "deesser", "delay" } },
};

/** The rules that lie outside their parameter's range or off its 1 ms step, on purpose. */
struct OutsideRule
{
    Category category;
    int index;
    const char* parameter;
    // These are compared with the parsed values using ==. That works because the listed values are
    // whole numbers or binary fractions such as 31.25 and 93.75, which a double holds exactly. A
    // value such as 0.1 parsed from the same digits would also match, but one reached by
    // arithmetic might not.
    double minimum, maximum;
};
// The list is enforced in both directions: checkTable looks for each row among the marked rules
// and also compares the number of marked rules with the number of rows. Marking a new rule in the
// table therefore needs a new row here.
const OutsideRule outsideRules[] = {
    { timing, 0, "stutterTimeFree", 1, 10 },      { timing, 22, "stutterTimeFree", 1, 20 },  { timing, 47, "stutterTimeFree", 1, 15 },
    { timing, 47, "refreshTimeFree", 3, 30 },     { timing, 52, "stutterTimeFree", 3, 30 },  { effect, 35, "spreadWidth", 120, 200 },
    { intensity, 37, "reverbTail", 12, 25 },      { genre, 0, "stutterTimeFree", 31.25, 125 }, { genre, 15, "stutterTimeFree", 62.5, 187.5 },
    { genre, 24, "stutterTimeFree", 93.75, 250 },
};

/** Groups whose rules do not share one probability, as designed. */
struct MixedGroup
{
    Category category;
    // The exemption is keyed by entry, not by module, so it applies to whichever groups the named
    // entry holds.
    int index;
};
const MixedGroup mixedProbabilityGroups[] = { { effect, 22 }, { intensity, 0 } };

// ---------------------------------------------------------------------------
// The table as read.
// ---------------------------------------------------------------------------
struct Number
{
    double value = 0;
    juce::String text; // as written, so the generated float is the nearest to it
};

// One indented line of the table. A line that gives a single value instead of min..max is stored
// with minimum equal to maximum, and later checks recognise single values by that equality.
struct Rule
{
    juce::String parameterID;
    Number minimum, maximum, probability;
    bool outside = false;
    int line = 0;
};

struct Entry
{
    // The index counts from 0 within the category, not over the whole table. Design rules that
    // name an entry by number, such as effect 18, therefore shift when an entry is inserted above
    // it in the same category.
    Category category {};
    int index = 0, line = 0;
    Number weight;
    juce::StringArray keywords;
    std::vector<Rule> rules;
};

// A run of neighbouring rules that belong to one module, stored as a position and a length in the
// entry's rules. It owns no rules, so it means something only together with the entry it was made
// from.
struct Group
{
    juce::String module;
    int firstRule = 0, size = 0;
};

// Shared by the reading and checking code, which only append to it. main looks at it after reading
// and again after checking, and writes the output only if it is still empty.
juce::StringArray errors;

// A problem at a line of the table, or (line 0) a count, histogram or landmark
// of the design that the table no longer meets: the design is written in this
// file, so a deliberate change of the table is also made here.
void report (int line, const juce::String& message)
{
    errors.add (line > 0 ? "line " + juce::String (line) + ": " + message : message + " (the design, in tools/make_keyword_table.cpp)");
}

// Records a problem and carries on, so one run can list many of them. A caller must still guard
// its own later accesses, because a failed expectation does not return. The message is built
// before the call even when the condition holds, so its parts must be valid in both cases.
void expect (bool condition, int line, const juce::String& message)
{
    if (! condition)
        report (line, message);
}

juce::String where (const Entry& entry)
{
    return juce::String (categoryShapes[entry.category].name) + " " + juce::String (entry.index);
}

// Rounds rather than truncates, because a decimal fraction times ten can land slightly below the
// whole number it stands for. Rounding also turns 0.74 into 7, so isTenth has to be checked
// separately wherever the exact step matters.
int tenths (double value) { return (int) std::lround (value * 10.0); }
// The tolerance absorbs binary rounding only: 0.7 gives a difference near zero and passes, while
// 0.74 gives 7.4, which is 0.4 away from 7, and fails.
bool isTenth (double value) { return std::abs (value * 10.0 - std::round (value * 10.0)) < 1.0e-9; }

std::optional<Number> parseNumber (const juce::String& text)
{
    // strtod alone would accept more than the table allows, such as leading spaces, exponents,
    // hexadecimal, "inf" and "nan". The character filter shuts these out before it is called.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-"))
        return {};
    char* end = nullptr;
    const auto value = std::strtod (text.toRawUTF8(), &end);
    // The filter still lets through texts like "1.2.3" or a lone "-". strtod stops at the second
    // dot, or converts nothing, so end does not point at the terminator and the text is refused. A
    // digit string too large for a double comes back as infinity and is refused too.
    if (end == nullptr || *end != '\0' || ! std::isfinite (value))
        return {};
    return Number { value, text };
}

// ---------------------------------------------------------------------------
// Reading.
// ---------------------------------------------------------------------------
std::vector<Entry> readTable (const juce::File& file)
{
    // The empty result is told apart from an empty table by the reported error, which makes main
    // skip the checks.
    if (! file.existsAsFile())
    {
        report (0, "cannot read " + file.getFullPathName());
        return {};
    }

    std::vector<Entry> entries;
    std::optional<Category> category;
    int indexInCategory = 0;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());

    for (int i = 0; i < lines.size(); ++i)
    {
        const int line = i + 1;
        // A # starts a comment anywhere on a line. Only the end is trimmed, because white space at
        // the start is what tells a rule from an entry further down.
        const auto raw = lines[i].upToFirstOccurrenceOf ("#", false, false).trimEnd();
        if (raw.trim().isEmpty())
            continue;

        if (raw.startsWith ("["))
        {
            const auto name = raw.trim().removeCharacters ("[]");
            // The only heading accepted is the one that follows the current category, or the first
            // one at the start. Repeated, skipped and swapped headings are refused, which keeps
            // the entries in enum order, as the first positions require.
            const auto next = category ? (int) *category + 1 : 0;
            // The bound is tested first, so a heading after the last category does not index past
            // categoryShapes.
            if (next >= numCategories || name != categoryShapes[next].name)
            {
                report (line, "expected the category [" + juce::String (next < numCategories ? categoryShapes[next].name : "") + "], got " + raw.trim());
                // Reading stops here, since it is no longer known which category the following
                // entries belong to, and going on would report many errors that stem from this
                // one.
                return entries;
            }
            category = (Category) next;
            indexInCategory = 0;
            continue;
        }

        // A line starting in the first column is an entry; an indented one is a rule of the entry
        // above it.
        if (! juce::CharacterFunctions::isWhitespace (raw[0]))
        {
            if (! category)
            {
                report (line, "an entry before the first category");
                return entries;
            }
            Entry entry;
            entry.category = *category;
            // Even an entry with a malformed weight takes its number and is stored. Its rules then
            // attach to it and not to the entry before, and the entries after it keep their right
            // numbers in messages.
            entry.index = indexInCategory++;
            entry.line = line;
            const auto weight = parseNumber (raw.upToFirstOccurrenceOf (":", false, false).trim());
            if (! raw.contains (":") || ! weight)
                report (line, "expected \"weight: keyword, keyword, ...\"");
            else
                entry.weight = *weight;
            // Keywords are kept exactly as written: their format is checked, not repaired.
            entry.keywords.addTokens (raw.fromFirstOccurrenceOf (":", false, false), ",", "");
            // Removes just the one space that belongs after a colon or comma. ": wool, felt" gives
            // "wool" and "felt", while a second space stays in the keyword and is then reported by
            // checkKeywords.
            for (auto& keyword : entry.keywords)
                keyword = keyword.substring (keyword.startsWithChar (' ') ? 1 : 0);
            entries.push_back (entry);
            continue;
        }

        if (entries.empty())
        {
            report (line, "a rule before the first entry");
            continue;
        }
        auto tokens = juce::StringArray::fromTokens (raw, " \t", "");
        tokens.removeEmptyStrings();
        Rule rule;
        rule.line = line;
        rule.parameterID = tokens[0];
        // Reading a StringArray beyond its end gives an empty string, so short lines need no size
        // test here. parseNumber refuses the empty text and the line is reported as malformed.
        const auto values = tokens[1];
        // "31.25..125" is split at the double dot into "31.25" and "125"; the single dots of the
        // decimals do not match. Without a double dot the whole text serves as both ends.
        const auto minimum = parseNumber (values.contains ("..") ? values.upToFirstOccurrenceOf ("..", false, false) : values);
        const auto maximum = parseNumber (values.contains ("..") ? values.fromFirstOccurrenceOf ("..", false, false) : values);
        const auto probability = parseNumber (tokens[2]);
        rule.outside = tokens[3] == "outside";
        // A fourth word is accepted only if it is "outside", so a misspelt marker is an error and
        // is not silently dropped.
        const auto wellFormed = minimum && maximum && probability && (tokens.size() == 3 || (tokens.size() == 4 && rule.outside));
        if (! wellFormed)
        {
            report (line, "expected \"parameterID min..max probability [outside]\", got " + raw.trim());
            // The broken rule is left out, so the entry now holds fewer rules than its text. This
            // does no harm because the error keeps checkTable from running on it.
            continue;
        }
        rule.minimum = *minimum;
        rule.maximum = *maximum;
        rule.probability = *probability;
        entries.back().rules.push_back (rule);
    }
    return entries;
}

// ---------------------------------------------------------------------------
// Parameters and modules.
// ---------------------------------------------------------------------------
const tamborel::ParameterSpec* findSpec (const juce::String& id)
{
    // A linear search that gives nullptr for an unknown ID. checkRule depends on this to catch a
    // misspelt parameter name in the table.
    for (const auto& spec : tamborel::parameterTable())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

juce::String moduleOf (const juce::String& id)
{
    const auto module = tamborel::moduleIndexOwning (id);
    // An empty string means that no module owns the parameter. groupsOf uses this to tell leading
    // rules from module rules.
    return module >= 0 ? tamborel::moduleWords()[module] : juce::String();
}

/** A module's main setting: the first parameter of its block after the Follow choice. */
juce::String mainSettingOf (const juce::String& module)
{
    // The word must be one of moduleWords(), because an unknown one would give the index -1 and
    // read outside the block starts. The callers take it from moduleOf, after ruling out the empty
    // result, or from moduleWords() itself.
    const auto index = tamborel::moduleWords().indexOf (module);
    return tamborel::parameterTable()[(size_t) tamborel::moduleBlockStarts()[(size_t) index] + 1].id;
}

bool isTimingParameter (const juce::String& id)
{
    return std::any_of (std::begin (timingParameters), std::end (timingParameters), [&] (const char* name) { return id == name; });
}

bool isSecondary (const juce::String& id)
{
    return std::any_of (std::begin (secondarySettings), std::end (secondarySettings), [&] (const char* name) { return id == name; });
}

// The comparison respects case, so it matches the module settings ending in "Mix" but not the
// plain "mix" parameter that leads some intensity entries.
bool isMix (const juce::String& id) { return id.endsWith ("Mix"); }

// ---------------------------------------------------------------------------
// Checks of one entry.
// ---------------------------------------------------------------------------
void checkKeywords (const Entry& entry)
{
    for (int k = 0; k < entry.keywords.size(); ++k)
    {
        const auto& keyword = entry.keywords[k];
        const auto text = where (entry) + " keyword \"" + keyword + "\"";
        expect (keyword.length() >= 3 && keyword.length() <= 20, entry.line, text + " is not 3 to 20 characters");
        expect (keyword.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789 -"), entry.line, text + " holds a character other than a-z, 0-9, space and hyphen");
        expect (keyword.trim() == keyword && ! keyword.contains ("  "), entry.line, text + " has a leading, trailing or doubled space");
        // indexOf finds the first place of a keyword, so only a later copy fails: if positions 1
        // and 3 hold the same word, position 3 gets 1 back and is reported, while position 1 is
        // not.
        expect (entry.keywords.indexOf (keyword) == k, entry.line, text + " stands twice");
    }
}

void checkRule (const Entry& entry, const Rule& rule)
{
    const auto text = where (entry) + " " + rule.parameterID;
    const auto* spec = findSpec (rule.parameterID);
    // The checks below read the parameter's range, step and kind, so nothing more can be said
    // about an unknown ID.
    if (spec == nullptr)
    {
        report (rule.line, text + ": no such parameter");
        return;
    }
    const auto module = moduleOf (rule.parameterID);
    // Parameters that no rule may set, whatever its values. A module's settings are matched by the
    // endings "Input" and "Output", while the plain lower-case "input" and "output" need
    // comparisons of their own.
    const auto forbidden = spec->isRangeCompanion || spec->kind == tamborel::ParameterKind::choice || module == "fade"
                           || rule.parameterID.endsWith ("Input") || rule.parameterID.endsWith ("Output")
                           || rule.parameterID == "input" || rule.parameterID == "output" || rule.parameterID == "pageNum";
    expect (! forbidden, rule.line, text + ": the generator never sets this parameter");
    expect (rule.minimum.value <= rule.maximum.value, rule.line, text + ": minimum above maximum");
    expect (isTenth (rule.probability.value) && tenths (rule.probability.value) >= 1 && tenths (rule.probability.value) <= 10,
            rule.line, text + ": probability is not one of 0.1, 0.2 ... 1.0");

    // The limits get a small tolerance so that a value written exactly at one of them is not
    // refused over rounding. Only a step of exactly 1 is checked: 31.25 is then 0.25 away from a
    // whole number and does not fit. For other steps the range alone decides.
    auto inRangeAndStep = [spec] (double value) {
        if (value < spec->minimum - 1.0e-6 || value > spec->maximum + 1.0e-6)
            return false;
        if (spec->step == 1.0f)
            return std::abs (value - std::round (value)) < 1.0e-9;
        return true;
    };
    // Both ends must fit for an ordinary rule, while a single misfit end is enough to justify the
    // outside marker. A marker on a rule that fits is an error as well, so it cannot linger after
    // the values are corrected.
    const auto fits = inRangeAndStep (rule.minimum.value) && inRangeAndStep (rule.maximum.value);
    if (rule.outside)
        expect (! fits, rule.line, text + ": marked outside but lies within its range and step");
    else
        expect (fits, rule.line, text + ": " + rule.minimum.text + ".." + rule.maximum.text + " lies outside " + juce::String (spec->minimum) + ".." + juce::String (spec->maximum) + " or off its step");

    // These three act as switches, so a range or any value other than 1 is refused.
    const auto mustBeSingleOne = rule.parameterID == "stutterSync" || rule.parameterID == "refreshSync" || rule.parameterID == "delayPingPong";
    if (mustBeSingleOne)
        expect (rule.minimum.value == 1.0 && rule.maximum.value == 1.0, rule.line, text + ": must be the single value 1");
    if (rule.parameterID == "stutterSync" || rule.parameterID == "refreshSync")
        expect (tenths (rule.probability.value) == 10, rule.line, text + ": a sync rule always has probability 1.0");
}

/** The module groups of an entry outside timing, after its leading (non-module) rules. */
std::vector<Group> groupsOf (const Entry& entry, int& leadingRules)
{
    std::vector<Group> groups;
    leadingRules = 0;
    // Counts the rules before the first one that belongs to a module. If there is none, the count
    // reaches the end, the loop below does not run and the caller gets no groups.
    while (leadingRules < (int) entry.rules.size() && moduleOf (entry.rules[(size_t) leadingRules].parameterID).isEmpty())
        ++leadingRules;

    for (int r = leadingRules; r < (int) entry.rules.size(); ++r)
    {
        const auto& rule = entry.rules[(size_t) r];
        const auto module = moduleOf (rule.parameterID);
        if (module.isEmpty())
        {
            report (rule.line, where (entry) + " " + rule.parameterID + ": a non-module rule after the module groups");
            continue;
        }
        // A change of module opens a new group. In the order delay, reverb, delay the third run
        // opens a third group, and seenBefore reports it because a module's rules must stand
        // together.
        if (groups.empty() || groups.back().module != module)
        {
            const auto seenBefore = std::any_of (groups.begin(), groups.end(), [&] (const Group& g) { return g.module == module; });
            expect (! seenBefore, rule.line, where (entry) + ": the rules of " + module + " do not stand together");
            // Later code takes a group's first rule as its main setting and reads the group's
            // probability from it, so this order matters beyond neatness.
            expect (rule.parameterID == mainSettingOf (module), rule.line, where (entry) + ": the " + module + " group does not start with " + mainSettingOf (module));
            groups.push_back ({ module, r, 0 });
        }
        ++groups.back().size;
    }

    for (const auto& group : groups)
    {
        const auto* first = entry.rules.data() + group.firstRule;
        const auto hasMix = std::any_of (first, first + group.size, [&] (const Rule& rule) { return rule.parameterID == group.module + "Mix"; });
        expect (hasMix, first->line, where (entry) + ": the " + group.module + " group has no Mix");
        for (int k = 0; k < group.size; ++k)
        {
            // The first rule was already compared with the main setting, and a Mix is allowed
            // anywhere after it. What remains must be one of the listed further settings.
            const auto& id = first[k].parameterID;
            if (k > 0 && ! isMix (id))
                expect (isSecondary (id), first[k].line, where (entry) + ": " + id + " is not one of the generator's further settings");
        }
    }
    return groups;
}

bool hasMixedProbabilities (const Entry& entry)
{
    return std::any_of (std::begin (mixedProbabilityGroups), std::end (mixedProbabilityGroups),
                        [&] (const MixedGroup& g) { return g.category == entry.category && g.index == entry.index; });
}

int groupProbability (const Entry& entry, const Group& group)
{
    const auto* first = entry.rules.data() + group.firstRule;
    // The first rule speaks for the whole group. Entries with mixed probabilities are spared the
    // comparison below, but their groups still return the first rule's value, which the order and
    // span checks then use.
    const auto main = tenths (first->probability.value);
    for (int k = 1; k < group.size; ++k)
        if (tenths (first[k].probability.value) != main && ! hasMixedProbabilities (entry))
            report (first[k].line, where (entry) + ": " + first[k].parameterID + " does not share its group's probability");
    return main;
}

struct Span
{
    // Both ends are inclusive and in tenths, so { 6, 8 } admits 0.6, 0.7 and 0.8.
    int low, high;
};

void checkGroupProbabilities (const Entry& entry, const std::vector<Group>& groups, const std::vector<Span>& spans)
{
    // Starting at 10, the highest valid probability, lets the first group pass the order check.
    // For an effect entry 10, 7, 6 passes, while 10, 7, 8 is reported twice: 8 is above the group
    // before it and above the third span, { 5, 7 }.
    int previous = 10;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        const auto p = groupProbability (entry, groups[g]);
        const auto line = entry.rules[(size_t) groups[g].firstRule].line;
        expect (p <= previous, line, where (entry) + ": the " + groups[g].module + " group is likelier than the group before it");
        previous = p;
        // spans may be shorter than the list of groups. A group without a span is checked for
        // order only, which is how the intensity and genre entries use this method with an empty
        // list.
        if (g < spans.size())
            expect (p >= spans[g].low && p <= spans[g].high, line, where (entry) + ": the " + groups[g].module + " group's probability lies outside 0." + juce::String (spans[g].low) + "..0." + juce::String (spans[g].high));
    }
}

juce::StringArray idsOf (const Entry& entry, int from, int to)
{
    juce::StringArray ids;
    // Half-open: from is included and to is not, so passing 0 and the number of leading rules
    // yields just the leading IDs.
    for (int r = from; r < to; ++r)
        ids.add (entry.rules[(size_t) r].parameterID);
    return ids;
}

// ---------------------------------------------------------------------------
// Whole-table checks.
// ---------------------------------------------------------------------------
struct Tally
{
    // Counters filled while the entries are checked one by one and compared with the design once
    // the loop has ended. They catch a change that leaves each single entry valid but shifts the
    // balance of the table.
    int groups = 0, pairs = 0, withSecondaries = 0;
    int scale = 0, times = 0, synced = 0, syncedWithRefresh = 0, repeatedParameter = 0;
    int intensityFirstGroupCertain = 0, intensityThreeGroups = 0, genreThreeGroups = 0;
    std::map<juce::String, int> genreLeads;
};

void checkTimingEntry (const Entry& entry, Tally& tally)
{
    const auto ids = idsOf (entry, 0, (int) entry.rules.size());
    for (const auto& rule : entry.rules)
        expect (isTimingParameter (rule.parameterID), rule.line, where (entry) + ": a timing entry touches " + rule.parameterID);

    std::map<juce::String, int> perParameter;
    for (const auto& id : ids)
        ++perParameter[id];
    // Counts an entry once, however many of its parameters repeat. This stands above the early
    // returns so that entries of each timing kind are covered.
    if (std::any_of (perParameter.begin(), perParameter.end(), [] (auto& p) { return p.second > 1; }))
        ++tally.repeatedParameter;

    const juce::StringArray scale { "stutterTimeFree", "stutterTimeBpm", "refreshTimeFree", "refreshTimeBpm" };
    // The same four IDs as in scale, in another order: scale puts the two units of one length side
    // by side, while times puts stutter and refresh of one unit side by side. The order alone
    // tells the two forms apart.
    const juce::StringArray times { "stutterTimeFree", "refreshTimeFree", "stutterTimeBpm", "refreshTimeBpm" };
    auto allCertain = [&] { return std::all_of (entry.rules.begin(), entry.rules.end(), [] (const Rule& r) { return tenths (r.probability.value) == 10; }); };

    // The first twelve timing entries are the scale. checkTable later compares neighbours among
    // them rule by rule, which relies on the fixed order demanded here.
    if (entry.index < 12)
    {
        ++tally.scale;
        expect (ids == scale && allCertain(), entry.line, where (entry) + ": a scale entry holds stutterTimeFree, stutterTimeBpm, refreshTimeFree, refreshTimeBpm, all certain");
        return;
    }
    // The first rule decides between the two remaining kinds. An entry without rules gives an
    // empty ID here, falls through to the times form and is reported there.
    if (ids[0] == "stutterSync")
    {
        ++tally.synced;
        expect (ids[1] == "refreshSync", entry.line, where (entry) + ": a synced entry starts with stutterSync and refreshSync");
        // r walks over two runs. For stutterSync, refreshSync, two stutterTimeBpm and one
        // refreshTimeBpm it goes from 2 to 4, refreshStart becomes 4, and r ends at 5, the size of
        // the list. Anything foreign or out of order stops r early, and the comparison with the
        // size fails.
        int r = 2;
        while (r < ids.size() && ids[r] == "stutterTimeBpm")
            ++r;
        expect (r > 2, entry.line, where (entry) + ": a synced entry holds stutterTimeBpm rules");
        const auto refreshStart = r;
        while (r < ids.size() && ids[r] == "refreshTimeBpm")
            ++r;
        expect (r == ids.size(), entry.line, where (entry) + ": a synced entry holds only sync, stutterTimeBpm and refreshTimeBpm rules, in that order");
        if (r > refreshStart)
            ++tally.syncedWithRefresh;
        return;
    }
    ++tally.times;
    expect (ids == times && allCertain(), entry.line, where (entry) + ": a times entry holds stutterTimeFree, refreshTimeFree, stutterTimeBpm, refreshTimeBpm, all certain");
}

void checkModuleEntry (const Entry& entry, Tally& tally)
{
    int leading = 0;
    // groupsOf also sets leading, so this call has to come before idsOf reads it.
    const auto groups = groupsOf (entry, leading);
    const auto lead = idsOf (entry, 0, leading);
    const auto line = entry.line;

    tally.groups += (int) groups.size();
    for (const auto& group : groups)
    {
        tally.pairs += group.size == 2 ? 1 : 0;
        // Two rules are the main setting and its Mix. Up to five are allowed, which leaves room
        // for three further settings.
        if (group.size > 2)
        {
            ++tally.withSecondaries;
            expect (group.size <= 5, line, where (entry) + ": the " + group.module + " group holds more than three further settings");
        }
    }

    const auto leadProbability = [&] (int r) { return tenths (entry.rules[(size_t) r].probability.value); };
    switch (entry.category)
    {
        case effect:
        {
            expect (leading == 0, line, where (entry) + ": an effect entry holds only module groups");
            // Entries 0 to 41 hold one module group, except 2, 4, 6 and 7, which hold two. From 42
            // on, two or three are accepted. Inserting an entry among these shifts the numbers and
            // has to be followed here.
            const auto single = entry.index <= 41 && entry.index != 2 && entry.index != 4 && entry.index != 6 && entry.index != 7;
            const auto expected = single ? "one" : entry.index <= 41 ? "two" : "two or three";
            const auto count = (int) groups.size();
            expect (single ? count == 1 : entry.index <= 41 ? count == 2 : (count == 2 || count == 3), line, where (entry) + ": expected " + expected + " module groups");
            checkGroupProbabilities (entry, groups, { { 10, 10 }, { 6, 8 }, { 5, 7 } });
            break;
        }
        case intensity:
        {
            // Only the entries 0 to 3 and 32 also set the overall mix, and then as their second
            // rule.
            const auto withMix = entry.index <= 3 || entry.index == 32;
            const juce::StringArray expectedLead = withMix ? juce::StringArray { "stutterTimeFree", "mix" } : juce::StringArray { "stutterTimeFree" };
            expect (lead == expectedLead, line, where (entry) + ": an intensity entry starts with stutterTimeFree" + (withMix ? juce::String (" and mix") : juce::String()));
            // A wrong lead has been reported by now but the code goes on, so the number of leading
            // rules is tested before one is read.
            if (leading >= 1)
                expect (leadProbability (0) >= 6, line, where (entry) + ": the slice time's probability lies below 0.6");
            if (leading == 2)
                expect (leadProbability (1) == 10, line, where (entry) + ": the mix rule is certain");
            expect (! groups.empty() && groups.size() <= 3, line, where (entry) + ": expected one to three module groups");
            tally.intensityThreeGroups += groups.size() == 3 ? 1 : 0;
            if (! groups.empty() && tenths (entry.rules[(size_t) groups[0].firstRule].probability.value) == 10)
                ++tally.intensityFirstGroupCertain;
            checkGroupProbabilities (entry, groups, {});
            break;
        }
        case genre:
        {
            // The leading IDs joined by commas become the key, for example
            // "stutterSync,stutterTimeBpm". An unexpected lead is not refused at this point; it
            // turns up as an unknown key when expectCounts compares the map.
            ++tally.genreLeads[lead.joinIntoString (",")];
            for (int r = 0; r < leading; ++r)
                expect (leadProbability (r) == (entry.index == 28 ? 8 : 10), entry.rules[(size_t) r].line, where (entry) + ": unexpected probability of a leading timing rule");
            expect (groups.size() >= 2 && groups.size() <= 4, line, where (entry) + ": expected two to four module groups");
            tally.genreThreeGroups += groups.size() == 3 ? 1 : 0;
            checkGroupProbabilities (entry, groups, {});
            break;
        }
        case texture:
            expect (leading == 0 && groups.size() == 3, line, where (entry) + ": a texture entry holds exactly three module groups");
            checkGroupProbabilities (entry, groups, { { 10, 10 }, { 8, 10 }, { 6, 10 } });
            break;
        // Timing entries go to checkTimingEntry, and numCategories is only a bound. Both are named
        // so that the switch covers the enum without a default, which would hide a newly added
        // category from compiler warnings.
        case timing:
        case numCategories:
            break;
    }
}

// Compares in both directions: the first loop finds wrong and missing counts, the second finds
// keys the design does not know. Key is deduced from the first map, which lets a caller write the
// expected one as a braced list.
template <typename Key>
void expectCounts (const std::map<Key, int>& actual, const std::map<Key, int>& expected, const juce::String& what)
{
    for (const auto& [key, count] : expected)
    {
        const auto found = actual.find (key);
        // A missing key counts as 0, so it is reported as "0 instead of" the expected number.
        const auto got = found == actual.end() ? 0 : found->second;
        expect (got == count, 0, what + " " + juce::String (key) + ": " + juce::String (got) + " instead of " + juce::String (count));
    }
    for (const auto& [key, count] : actual)
        expect (expected.count (key) > 0, 0, what + " " + juce::String (key) + " occurs " + juce::String (count) + " times, never in the design");
}

// The pointer refers into the vector and holds only while the vector is unchanged. It is nullptr
// when the category has fewer entries than the index asks for, so callers must test it.
const Entry* entryAt (const std::vector<Entry>& entries, Category category, int index)
{
    for (const auto& entry : entries)
        if (entry.category == category && entry.index == index)
            return &entry;
    return nullptr;
}

void checkTable (const std::vector<Entry>& entries)
{
    Tally tally;
    // First the entries are checked one by one, which also fills the tally. The sums, histograms
    // and landmarks that follow look at the table as a whole.
    for (const auto& entry : entries)
    {
        const auto& shape = categoryShapes[entry.category];
        expect (entry.keywords.size() >= shape.minKeywords && entry.keywords.size() <= shape.maxKeywords, entry.line, where (entry) + ": keyword count outside " + juce::String (shape.minKeywords) + ".." + juce::String (shape.maxKeywords));
        expect ((int) entry.rules.size() >= shape.minRules && (int) entry.rules.size() <= shape.maxRules, entry.line, where (entry) + ": rule count outside " + juce::String (shape.minRules) + ".." + juce::String (shape.maxRules));
        expect (isTenth (entry.weight.value) && tenths (entry.weight.value) >= shape.minWeightTenths && tenths (entry.weight.value) <= shape.maxWeightTenths, entry.line, where (entry) + ": weight is not a tenth within its category's span");
        checkKeywords (entry);
        for (const auto& rule : entry.rules)
            checkRule (entry, rule);
        const auto hasCertainRule = std::any_of (entry.rules.begin(), entry.rules.end(), [] (const Rule& r) { return tenths (r.probability.value) == 10; });
        expect (hasCertainRule, entry.line, where (entry) + ": no rule of probability 1.0");
        if (entry.category == timing)
            checkTimingEntry (entry, tally);
        else
            checkModuleEntry (entry, tally);
    }

    // Per category.
    for (int c = 0; c < numCategories; ++c)
    {
        const auto& shape = categoryShapes[c];
        // position runs over the entries of all categories, and first keeps the place of this
        // category's first entry, staying at -1 if it has none. For effect it should end at 55,
        // right after the timing entries.
        int count = 0, keywords = 0, rules = 0, first = -1, position = 0;
        std::set<juce::String> parameters;
        for (const auto& entry : entries)
        {
            if (entry.category == c)
            {
                first = first < 0 ? position : first;
                ++count;
                keywords += entry.keywords.size();
                rules += (int) entry.rules.size();
                for (const auto& rule : entry.rules)
                    parameters.insert (rule.parameterID);
            }
            ++position;
        }
        const juce::String name (shape.name);
        expect (count == shape.entries && first == shape.firstPosition, 0, name + ": " + juce::String (count) + " entries from position " + juce::String (first) + ", expected " + juce::String (shape.entries) + " from " + juce::String (shape.firstPosition));
        expect (keywords == shape.keywords, 0, name + ": " + juce::String (keywords) + " keywords instead of " + juce::String (shape.keywords));
        expect (rules == shape.rules, 0, name + ": " + juce::String (rules) + " rules instead of " + juce::String (shape.rules));
        expect ((int) parameters.size() == shape.parametersTouched, 0, name + ": touches " + juce::String (parameters.size()) + " parameters instead of " + juce::String (shape.parametersTouched));

        const auto left = modulesLeftAlone.find ((Category) c);
        // Timing has no row in modulesLeftAlone, since its entries touch no modules, and is passed
        // over.
        if (left != modulesLeftAlone.end())
            for (const auto& module : tamborel::moduleWords())
            {
                // A module counts as touched only if both its main setting and its Mix occur
                // somewhere in the category. The check below fails in either case of disagreement:
                // a listed module that is touched, or an unlisted one that is not.
                const auto touched = parameters.count (mainSettingOf (module)) > 0 && parameters.count (module + "Mix") > 0;
                expect (touched != (left->second.count (module) > 0), 0, name + ": " + (touched ? "touches " : "leaves alone ") + module);
            }
    }

    // Whole table.
    int keywordTotal = 0, ruleTotal = 0, containedPairs = 0;
    std::map<juce::String, int> entriesPerKeyword, rulesPerParameter;
    std::map<int, int> keywordsPerEntry, weights, probabilities;
    for (const auto& entry : entries)
    {
        keywordTotal += entry.keywords.size();
        ruleTotal += (int) entry.rules.size();
        ++keywordsPerEntry[entry.keywords.size()];
        ++weights[tenths (entry.weight.value)];
        for (const auto& keyword : entry.keywords)
            ++entriesPerKeyword[keyword];
        // Compares ordered pairs within one entry. For "sand" and "sandy" the pair counts once,
        // since "sandy" contains "sand" but not the other way round. A word paired with itself is
        // ruled out by a != b.
        for (const auto& a : entry.keywords)
            for (const auto& b : entry.keywords)
                containedPairs += (a != b && a.contains (b)) ? 1 : 0;
        for (const auto& rule : entry.rules)
        {
            ++probabilities[tenths (rule.probability.value)];
            ++rulesPerParameter[rule.parameterID];
        }
    }
    int withSpace = 0, withHyphen = 0, withDigit = 0, inSeveral = 0, most = 0;
    // Runs over the map's keys, so a keyword shared by several entries counts once for its space,
    // hyphen or digit.
    for (const auto& [keyword, count] : entriesPerKeyword)
    {
        withSpace += keyword.containsChar (' ') ? 1 : 0;
        withHyphen += keyword.containsChar ('-') ? 1 : 0;
        withDigit += keyword.containsAnyOf ("0123456789") ? 1 : 0;
        inSeveral += count >= 2 ? 1 : 0;
        most = std::max (most, count);
    }
    auto expectTotal = [] (int got, int expected, const juce::String& what) {
        expect (got == expected, 0, what + ": " + juce::String (got) + " instead of " + juce::String (expected));
    };
    expectTotal ((int) entries.size(), totalEntries, "entries");
    expectTotal (keywordTotal, totalKeywords, "keywords");
    expectTotal ((int) entriesPerKeyword.size(), distinctKeywords, "different keywords");
    expectTotal (withSpace, distinctWithSpace, "different keywords with a space");
    expectTotal (withHyphen, distinctWithHyphen, "different keywords with a hyphen");
    expectTotal (withDigit, distinctWithDigit, "different keywords with a digit");
    expectTotal (inSeveral, keywordsInSeveralEntries, "keywords standing in several entries");
    expectTotal (most, mostEntriesPerKeyword, "most entries holding one keyword");
    // operator[] inserts a missing key with the value 0. The number of different keywords must
    // therefore be read before this line, as it is above, or a missing "smooth" would be counted
    // as a keyword.
    expectTotal (entriesPerKeyword["smooth"], mostEntriesPerKeyword, "entries holding \"smooth\"");
    expectTotal (containedPairs, containedKeywordPairs, "keyword pairs of one entry where one contains the other");
    expectTotal (ruleTotal, totalRules, "rules");
    // This size also has to be read before the lookups below, which would add an entry to the map
    // for a parameter that no rule sets.
    expectTotal ((int) rulesPerParameter.size(), totalParameters, "parameters touched");
    expectTotal (rulesPerParameter["stutterTimeBpm"], stutterTimeBpmRules, "stutterTimeBpm rules");
    expectTotal (rulesPerParameter["stutterTimeFree"], stutterTimeFreeRules, "stutterTimeFree rules");
    expectTotal ((int) std::count_if (std::begin (secondarySettings), std::end (secondarySettings), [&] (const char* id) { return rulesPerParameter[id] == 1; }), secondariesInOneRule, "further settings in one rule each");
    expectTotal ((int) std::count_if (std::begin (secondarySettings), std::end (secondarySettings), [&] (const char* id) { return rulesPerParameter[id] >= 1; }), (int) std::size (secondarySettings), "further settings used");
    expectTotal (tally.groups, totalGroups, "module groups");
    expectTotal (tally.pairs, pairGroups, "module groups of main setting and Mix alone");
    expectTotal (tally.withSecondaries, groupsWithSecondaries, "module groups with further settings");
    // The three kinds cover the timing category: 12 + 22 + 21 = 55 entries.
    expectTotal (tally.scale, 12, "scale entries");
    expectTotal (tally.times, 22, "times entries");
    expectTotal (tally.synced, 21, "synced entries");
    expectTotal (tally.syncedWithRefresh, 13, "synced entries with refreshTimeBpm rules");
    expectTotal (tally.repeatedParameter, 10, "timing entries with several rules for one parameter");
    expectTotal (tally.intensityFirstGroupCertain, 35, "intensity entries whose first group is certain");
    expectTotal (tally.intensityThreeGroups, 32, "intensity entries with three groups");
    expectTotal (tally.genreThreeGroups, 36, "genre entries with three groups");
    expectCounts (tally.genreLeads, { { "stutterSync,stutterTimeBpm", 22 }, { "stutterSync,stutterTimeBpm,refreshTimeBpm", 5 }, { "stutterTimeFree", 16 }, { "stutterTimeFree,stutterTimeBpm", 1 } }, "genre entries led by");
    expectCounts (keywordsPerEntry, keywordsPerEntryCounts, "entries with keyword count");
    expectCounts (weights, weightCounts, "entries of weight (tenths)");
    expectCounts (probabilities, probabilityCounts, "rules of probability (tenths)");

    // The deliberate out-of-range rules, and no others.
    int outsideCount = 0;
    for (const auto& entry : entries)
        for (const auto& rule : entry.rules)
            outsideCount += rule.outside ? 1 : 0;
    // The rows of outsideRules differ from one another, so once each is found below and the
    // numbers agree, no other marked rule can be left over.
    expectTotal (outsideCount, (int) std::size (outsideRules), "rules marked outside");
    for (const auto& expected : outsideRules)
    {
        const auto* entry = entryAt (entries, expected.category, expected.index);
        const auto found = entry != nullptr && std::any_of (entry->rules.begin(), entry->rules.end(), [&] (const Rule& rule) {
            return rule.outside && rule.parameterID == expected.parameter && rule.minimum.value == expected.minimum && rule.maximum.value == expected.maximum;
        });
        expect (found, 0, juce::String (categoryShapes[expected.category].name) + " " + juce::String (expected.index) + ": expected " + expected.parameter + " " + juce::String (expected.minimum) + ".." + juce::String (expected.maximum) + " marked outside");
    }

    // The scale ladder: lengths grow as the weight falls.
    for (int i = 1; i < 12; ++i)
    {
        const auto* previous = entryAt (entries, timing, i - 1);
        const auto* entry = entryAt (entries, timing, i);
        // A wrong number of rules was already reported for the scale entry. Skipping it here keeps
        // the loop below from reading past the end of a shorter list.
        if (previous == nullptr || entry == nullptr || entry->rules.size() != 4 || previous->rules.size() != 4)
            continue;
        // The weight must fall strictly, while the lengths below may stay equal to the previous
        // entry's but not shrink. Rule r of both entries sets the same parameter, thanks to the
        // order that checkTimingEntry demands.
        expect (entry->weight.value < previous->weight.value, entry->line, where (*entry) + ": the scale's weight must fall");
        for (size_t r = 0; r < 4; ++r)
            expect (entry->rules[r].minimum.value >= previous->rules[r].minimum.value && entry->rules[r].maximum.value >= previous->rules[r].maximum.value,
                    entry->rules[r].line, where (*entry) + ": the scale's lengths must grow");
    }

    // Landmarks: where the categories begin and end, and entries named by the design.
    struct Landmark
    {
        Category category;
        int index;
        const char* firstKeyword;
        int keywordCount;
    };
    // A few fixed points show that entries have not moved: the totals would stay the same if two
    // entries of one category changed places, but a landmark's first keyword would not.
    const Landmark landmarks[] = { { timing, 0, "instant", 5 }, { effect, 0, "filter", 5 }, { intensity, 0, "subtle", 5 }, { genre, 0, "glitch", 6 },
                                   { texture, 0, "vintage", 8 }, { texture, 2, "wool", 6 }, { texture, 87, "khaki", 6 } };
    for (const auto& landmark : landmarks)
    {
        const auto* entry = entryAt (entries, landmark.category, landmark.index);
        // The null test comes first, so a category that is too short gives a message instead of a
        // crash. The message uses only the landmark's own data for the same reason.
        expect (entry != nullptr && entry->keywords[0] == landmark.firstKeyword && entry->keywords.size() == landmark.keywordCount, 0,
                juce::String (categoryShapes[landmark.category].name) + " " + juce::String (landmark.index) + ": expected \"" + landmark.firstKeyword + "\" first of " + juce::String (landmark.keywordCount) + " keywords");
    }
    if (const auto* last = entryAt (entries, texture, 87))
        expect (last->keywords.joinIntoString (",") == "khaki,military,canvas,utility,field,tactical" && tenths (last->weight.value) == 17, last->line, "texture 87: expected khaki, military, canvas, utility, field, tactical at weight 1.7");
    expectTotal ((int) std::count_if (entries.begin(), entries.end(), [] (const Entry& e) { return e.keywords[0] == "crystalline"; }), 3, "entries led by \"crystalline\"");
    // Counts the stutterTimeBpm rules whose two ends are equal, which is how a line with one value
    // instead of a range is stored.
    if (const auto* straight = entryAt (entries, timing, 15))
        expectTotal ((int) std::count_if (straight->rules.begin(), straight->rules.end(), [] (const Rule& r) { return r.parameterID == "stutterTimeBpm" && r.minimum.value == r.maximum.value; }), 8, "timing 15: single stutterTimeBpm divisions");
    if (const auto* pingPong = entryAt (entries, effect, 18))
        expect (std::any_of (pingPong->rules.begin(), pingPong->rules.end(), [] (const Rule& r) { return r.parameterID == "delayPingPong"; }), pingPong->line, "effect 18: expected the delayPingPong rule");
}

// ---------------------------------------------------------------------------
// Writing the builders.
// ---------------------------------------------------------------------------
juce::String floatLiteral (const Number& number)
{
    // Works from the text as written. "5" becomes "5.0f", because "5f" is not a valid C++ literal,
    // while "31.25" only gains its f.
    auto text = number.text;
    if (! text.containsChar ('.'))
        text << ".0";
    return text + "f";
}

// Nothing is escaped. That is enough because checkKeywords has limited keywords to lower-case
// letters, digits, spaces and hyphens, and would have to change if a quote or backslash were ever
// allowed there.
juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

// Must run only on a table that passed the checks, because it copies IDs, keywords and numbers
// into C++ source without testing them again.
juce::String builders (const std::vector<Entry>& entries)
{
    juce::String out;
    out << "// Generated by make_keyword_table from resources/keyword_table.txt. Edit the table,\n"
           "// not this file: the build checks the table and writes this file again.\n\n"
           "#include \"generator/KeywordTable.h\"\n\n"
           "#include \"parameters/Parameters.h\"\n";

    for (int c = 0; c < numCategories; ++c)
    {
        out << "\nvoid KeywordTable::" << categoryShapes[c].builder << "()\n{\n";
        for (const auto& entry : entries)
        {
            if (entry.category != c)
                continue;
            juce::StringArray keywords, rules;
            for (const auto& keyword : entry.keywords)
                keywords.add (quoted (keyword));
            // A rule names its parameter by a constant made of the ID and the suffix "ID", so
            // delayPingPong is written as delayPingPongID. A parameter without such a constant
            // passes the checks here but stops the generated file from compiling.
            for (const auto& rule : entry.rules)
                rules.add ("{ " + rule.parameterID + "ID, " + floatLiteral (rule.minimum) + ", " + floatLiteral (rule.maximum) + ", " + floatLiteral (rule.probability) + " }");
            out << "    keywordPresets.push_back ({ { " << keywords.joinIntoString (", ") << " },\n"
                << "                                { " << rules.joinIntoString (",\n                                  ") << " },\n"
                << "                                " << floatLiteral (entry.weight) << " });\n";
        }
        out << "}\n";
    }
    return out;
}
} // namespace

int main (int argc, char** argv)
{
    // The exit code is 2 for wrong usage and 1 for a problem with the table or the output. Both
    // differ from 0, which is what makes a build step fail.
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <table> <output.cpp>\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // A relative path is resolved against the working directory, and an absolute one is used as it
    // stands.
    const auto entries = readTable (cwd.getChildFile (argv[1]));
    // The counts are checked only after a clean read. A single line dropped while reading would
    // otherwise also upset the totals and histograms and bury the real cause.
    if (errors.isEmpty())
        checkTable (entries);

    if (! errors.isEmpty())
    {
        for (const auto& error : errors)
            std::fprintf (stderr, "%s: %s\n", argv[1], error.toRawUTF8());
        std::fprintf (stderr, "make_keyword_table: %d problem(s) in the keyword table\n", errors.size());
        return 1;
    }

    const auto output = cwd.getChildFile (argv[2]);
    const auto text = builders (entries);
    // Leave an unchanged file alone so its dependants do not rebuild.
    if (output.loadFileAsString() != text && ! output.replaceWithText (text, false, false, "\n"))
    {
        std::fprintf (stderr, "make_keyword_table: cannot write %s\n", output.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
