// The parameter list as a host sees it: count, order, IDs, display names,
// kinds, ranges, steps, defaults and value texts, checked against a table
// written out here independently of the code's own parameter list.

#include "support/AudioChecks.h"

#include <cmath>
#include <set>

namespace
{
// The parameter class a row must turn out to be. kindOf finds the same value from the live object,
// and KeyPositionsAndKindCounts uses the values as indices into an array of four, so they must
// stay numbered from 0 without gaps.
enum class Kind
{
    integer,
    floating,
    toggle,
    choice
};

// One host-visible parameter in plain units, not normalised ones: a toggle is 0 or 1 and a choice
// is its index, both held as floats. A row's place in the list is the host index it is compared
// with.
struct Expected
{
    juce::String id;
    juce::String name;
    Kind kind;
    float minimum, maximum, step, defaultValue; // step 0: logarithmic, no grid
    bool companion;                             // created directly after the previous row
};

// Shorthand for a module's own parameters. A row expands into one Expected entry, or two when it
// has a companion, and these are Kind::floating even for stepped selectors such as sidechainShape
// (0 to 6 in steps of 1).
struct ModuleParameterRow
{
    // ID and display name are both written out, since neither follows from the other:
    // "sidechainVol" is shown as "Sidechain Volume".
    const char* id;
    const char* name;
    float minimum, maximum, step, defaultValue;
    bool hasCompanion;
};

// One module's share of the list. The rows hold just what differs between modules; the Follow,
// Input and Output entries are generated from the word and the display text in expectedParameters.
struct ModuleBlock
{
    const char* word;
    const char* display;
    std::vector<ModuleParameterRow> rows;
};

// Stands in the step column of frequency rows. It is compared with the range's interval, where 0
// means that values are not snapped.
constexpr float logarithmic = 0.0f;

// Modules and their rows stand in creation order, which fixes the host positions. Moving a row
// here shifts the expected index of what follows it.
const std::vector<ModuleBlock>& moduleBlocks()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // returned reference stays valid for expectedParameters.
    static const std::vector<ModuleBlock> blocks {
        { "gate", "Gate", { { "gateThreshold", "Gate Threshold", -60, 0, 0.01f, -30, true }, { "gateMix", "Gate Mix", 0, 100, 0.01f, 0, true }, { "gateAttack", "Gate Attack", 1, 100, 0.1f, 1, true }, { "gateRelease", "Gate Release", 10, 500, 1, 50, true } } },
        { "sidechain", "Sidechain", { { "sidechainVol", "Sidechain Volume", -60.1f, 0, 0.01f, 0, true }, { "sidechainMix", "Sidechain Mix", 0, 100, 0.01f, 0, true }, { "sidechainShape", "Sidechain Shape", 0, 6, 1, 0, false } } },
        { "fade", "Fade", { { "fadeVol", "Fade Volume", -60.1f, 0, 0.01f, 0, true }, { "fadeMix", "Fade Mix", 0, 100, 0.01f, 0, true }, { "fadeCurve", "Fade Curve", 0, 2, 1, 2, false } } },
        { "lopass", "Lopass", { { "lopassFreq", "Lopass Frequency", 20, 18000, logarithmic, 8000, true }, { "lopassMix", "Lopass Mix", 0, 100, 0.01f, 0, true }, { "lopassQ", "Lopass Q", 0.1f, 18, 0.01f, 0.707f, true }, { "lopassSlope", "Lopass Slope", 0, 4, 1, 0, false } } },
        { "hipass", "Hipass", { { "hipassFreq", "Hipass Frequency", 20, 18000, logarithmic, 80, true }, { "hipassMix", "Hipass Mix", 0, 100, 0.01f, 0, true }, { "hipassQ", "Hipass Q", 0.1f, 18, 0.01f, 0.707f, true }, { "hipassSlope", "Hipass Slope", 0, 4, 1, 0, false } } },
        { "telephone", "Telephone", { { "telephonePeak", "Telephone Peak", 0, 100, 0.01f, 50, true }, { "telephoneMix", "Telephone Mix", 0, 100, 0.01f, 0, true } } },
        { "saturation", "Saturation", { { "saturationDrive", "Saturation Drive", 0, 100, 0.01f, 0, true }, { "saturationWarmth", "Saturation Warmth", 0, 100, 0.01f, 50, true }, { "saturationMix", "Saturation Mix", 0, 100, 0.01f, 0, true } } },
        { "distortion", "Distortion", { { "distortionDrive", "Distortion Drive", 0, 100, 0.01f, 0, true }, { "distortionTone", "Distortion Tone", 0, 100, 0.01f, 50, true }, { "distortionMix", "Distortion Mix", 0, 100, 0.01f, 0, true } } },
        { "exciter", "Exciter", { { "exciterFreq", "Exciter Frequency", 1000, 20000, logarithmic, 5000, true }, { "exciterMix", "Exciter Mix", 0, 100, 0.01f, 0, true }, { "exciterAmt", "Exciter Amount", 0, 100, 0.01f, 50, true } } },
        { "bitcrusher", "Bitcrusher", { { "bitcrusherBit", "Bitcrusher Bit", 1, 16, 1, 16, true }, { "bitcrusherMix", "Bitcrusher Mix", 0, 100, 0.01f, 0, true } } },
        { "lofi", "Lofi", { { "lofiDegrade", "Lofi Degrade", 0, 100, 0.01f, 0, true }, { "lofiMix", "Lofi Mix", 0, 100, 0.01f, 0, true } } },
        { "vinyl", "Vinyl", { { "vinylAge", "Vinyl Age", 0, 100, 0.01f, 50, true }, { "vinylMix", "Vinyl Mix", 0, 100, 0.01f, 0, true } } },
        { "vibrato", "Vibrato", { { "vibratoRate", "Vibrato Rate", 0.1f, 10, 0.01f, 1, true }, { "vibratoMix", "Vibrato Mix", 0, 100, 0.01f, 0, true }, { "vibratoDepth", "Vibrato Depth", 0, 100, 0.01f, 50, true } } },
        { "tremolo", "Tremolo", { { "tremoloSpeed", "Tremolo Speed", 0.1f, 20, 0.01f, 4, true }, { "tremoloMix", "Tremolo Mix", 0, 100, 0.01f, 0, true }, { "tremoloDepth", "Tremolo Depth", 0, 100, 0.01f, 50, true } } },
        { "tapesim", "Tapesim", { { "tapesimWow", "Tapesim Wow", 0, 100, 0.01f, 25, true }, { "tapesimMix", "Tapesim Mix", 0, 100, 0.01f, 0, true }, { "tapesimFlutter", "Tapesim Flutter", 0, 100, 0.01f, 25, true } } },
        { "chorus", "Chorus", { { "chorusDepth", "Chorus Depth", 0, 100, 0.01f, 30, true }, { "chorusMix", "Chorus Mix", 0, 100, 0.01f, 0, true }, { "chorusRate", "Chorus Rate", 0.1f, 5, 0.01f, 0.6f, true } } },
        { "flanger", "Flanger", { { "flangerDepth", "Flanger Depth", 0, 100, 0.01f, 25, true }, { "flangerMix", "Flanger Mix", 0, 100, 0.01f, 0, true }, { "flangerRate", "Flanger Rate", 0.1f, 10, 0.01f, 1, true }, { "flangerFeedback", "Flanger Feedback", -0.95f, 0.95f, 0.01f, 0, true } } },
        { "phaser", "Phaser", { { "phaserDepth", "Phaser Depth", 0, 100, 0.01f, 25, true }, { "phaserMix", "Phaser Mix", 0, 100, 0.01f, 0, true }, { "phaserRate", "Phaser Rate", 0.1f, 10, 0.01f, 1, true }, { "phaserOrder", "Phaser Order", 0, 5, 1, 2, false } } },
        { "deesser", "Deesser", { { "deesserFreq", "Deesser Frequency", 1000, 10000, logarithmic, 5000, true }, { "deesserMix", "Deesser Mix", 0, 100, 0.01f, 0, true }, { "deesserThreshold", "Deesser Threshold", -50, 0, 0.01f, -20, true } } },
        { "delay", "Delay", { { "delayTime", "Delay Time", 10, 2000, 1, 250, true }, { "delayMix", "Delay Mix", 0, 100, 0.01f, 0, true }, { "delayFeedback", "Delay Feedback", 0, 0.95f, 0.01f, 0.3f, true }, { "delayPingPong", "Delay Ping Pong", 0, 1, 1, 0, false }, { "delayPingPongDirection", "Delay Ping Pong Direction", 0, 1, 1, 0, false } } },
        { "reverb", "Reverb", { { "reverbTail", "Reverb Tail", 0.1f, 20, 0.01f, 2, true }, { "reverbMix", "Reverb Mix", 0, 100, 0.01f, 0, true }, { "reverbPreDelay", "Reverb Pre-Delay", 0, 250, 1, 0, true }, { "reverbDiffuse", "Reverb Diffuse", 0, 100, 0.01f, 70, true } } },
        { "spread", "Spread", { { "spreadWidth", "Spread Width", 0, 100, 0.01f, 100, true }, { "spreadMix", "Spread Mix", 0, 100, 0.01f, 0, true } } },
        { "compressor", "Compressor", { { "compressorThreshold", "Compressor Threshold", -60, 0, 0.01f, -12, true }, { "compressorMix", "Compressor Mix", 0, 100, 0.01f, 0, true }, { "compressorRatio", "Compressor Ratio", 1, 20, 0.1f, 4, true }, { "compressorAttack", "Compressor Attack", 0.1f, 100, 0.1f, 1, true }, { "compressorRelease", "Compressor Release", 1, 1000, 1, 100, true } } },
        { "limiter", "Limiter", { { "limiterThreshold", "Limiter Threshold", -24, 0, 0.01f, -3, true }, { "limiterMix", "Limiter Mix", 0, 100, 0.01f, 0, true }, { "limiterRelease", "Limiter Release", 1, 100, 1, 10, true } } },
    };
    return blocks;
}

/** The whole host-visible list, built from the tables above and the naming rules. */
const std::vector<Expected>& expectedParameters()
{
    // The lambda runs once, on the first call, and later calls from other tests share the finished
    // list. It is const, so no test can change what another one compares with.
    static const std::vector<Expected> list = [] {
        // The eleven global parameters take positions 0 to 10 and have no companions, so the first
        // module block starts at 11.
        std::vector<Expected> result {
            { "currentPresetIndex", "Current Preset Index", Kind::integer, -1, 1000, 1, -1, false },
            { "pageNum", "Page Num", Kind::integer, 1, 8, 1, 1, false },
            { "input", "Input", Kind::floating, -24, 24, 0.01f, 0, false },
            { "mix", "Mix", Kind::floating, 0, 100, 0.01f, 100, false },
            { "output", "Output", Kind::floating, -24, 24, 0.01f, 0, false },
            { "stutterSync", "Stutter Sync", Kind::toggle, 0, 1, 1, 1, false },
            { "stutterTimeFree", "Stutter Time Free", Kind::floating, 5, 10000, 1, 375, false },
            { "stutterTimeBpm", "Stutter Time BPM", Kind::floating, 0, 22, 1, 14, false },
            { "refreshSync", "Refresh Sync", Kind::toggle, 0, 1, 1, 1, false },
            { "refreshTimeFree", "Refresh Time Free", Kind::floating, 5, 10000, 1, 500, false },
            { "refreshTimeBpm", "Refresh Time BPM", Kind::floating, 0, 22, 1, 16, false },
        };
        // Appends a parameter and its companion back to back. They differ just in the ID and name
        // suffix and in the companion flag; range, step and default are the same, so "gateMix"
        // with 0 to 100 gives "gateMixRange" with 0 to 100.
        auto addWithCompanion = [&result] (juce::String id, juce::String name, float lo, float hi, float step, float def) {
            result.push_back ({ id, name, Kind::floating, lo, hi, step, def, false });
            result.push_back ({ id + "Range", name + " Range", Kind::floating, lo, hi, step, def, true });
        };
        // A block is one Follow entry, the module's rows with their companions, then four gain
        // entries. For gate that is 1 + 4 * 2 + 4 = 13, and for sidechain, whose shape has no
        // companion, 1 + 2 * 2 + 1 + 4 = 10.
        for (const auto& block : moduleBlocks())
        {
            // Converted to juce::String first, because two C strings cannot be joined with +.
            const juce::String word (block.word), display (block.display);
            // Follow opens the block, and the shape test relies on that to find where a block
            // starts. Its default 0 is the index of "Stutter".
            result.push_back ({ word + "Follow", display + " Follow", Kind::choice, 0, 2, 1, 0, false });
            for (const auto& row : block.rows)
            {
                if (row.hasCompanion)
                    addWithCompanion (row.id, row.name, row.minimum, row.maximum, row.step, row.defaultValue);
                else
                    result.push_back ({ row.id, row.name, Kind::floating, row.minimum, row.maximum, row.step, row.defaultValue, false });
            }
            // The gains close the block in the order Input, InputRange, Output, OutputRange. They
            // are alike in every module, so they are not in the tables.
            addWithCompanion (word + "Input", display + " Input", -24, 24, 0.01f, 0);
            addWithCompanion (word + "Output", display + " Output", -24, 24, 0.01f, 0);
        }
        return result;
    }();
    return list;
}

// Finds the kind from the dynamic type. The four JUCE classes are siblings, none derived from
// another, so the order of the casts does not matter.
Kind kindOf (juce::AudioProcessorParameter* parameter)
{
    if (dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr)
        return Kind::integer;
    if (dynamic_cast<juce::AudioParameterBool*> (parameter) != nullptr)
        return Kind::toggle;
    if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
        return Kind::choice;
    // A type outside the four is recorded as a failure here, yet the function still returns
    // floating. It has to be EXPECT, since the ASSERT macros need a function that returns void.
    EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr);
    return Kind::floating;
}

// Gives access to ID and range, which the plain parameter base class lacks. The index must lie
// within the host list and the parameter must be ranged; jassert checks this in debug builds. The
// reference is valid as long as the processor lives.
juce::RangedAudioParameter& parameterAt (TamborelAudioProcessor& processor, int index)
{
    auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
    jassert (ranged != nullptr);
    return *ranged;
}

// Counts the characters after the first point: "1.0" has its point at index 1 and length 3, so 3 -
// 1 - 1 = 1. Text without a point, such as "50", gives 0.
int decimalsIn (const juce::String& text)
{
    const auto point = text.indexOfChar ('.');
    return point < 0 ? 0 : text.length() - point - 1;
}
} // namespace

// Checks the expected list alone, without a processor, so a slip in the tables shows up here and
// not just as a long run of mismatches against the host list.
TEST (ParameterLayout, ExpectedTableHasTheDocumentedShape)
{
    // Guards the table in this file: 278 rows, 118 companions, the module block sizes.
    const auto& expected = expectedParameters();
    // Stops the test on a wrong size, because the walk below indexes the list by running position.
    ASSERT_EQ (expected.size(), 278u);
    EXPECT_EQ (std::count_if (expected.begin(), expected.end(), [] (const Expected& e) { return e.companion; }), 118);

    // Written out by hand and not computed from moduleBlocks, so a row lost or added in one module
    // is noticed. The sizes add up to 267, which with the 11 globals makes 278.
    const std::vector<size_t> blockSizes { 13, 10, 10, 12, 12, 9, 11, 11, 11, 9, 9, 9, 11, 11, 11, 11, 13, 12, 11, 13, 13, 9, 15, 11 };
    // Starts behind the globals. After gate it is 11 + 13 = 24, where "sidechainFollow" must
    // stand; one wrong size makes the following checks land on some other row.
    size_t position = 11;
    for (size_t module = 0; module < blockSizes.size(); ++module)
    {
        EXPECT_TRUE (expected[position].id.endsWith ("Follow")) << module;
        position += blockSizes[module];
    }
    EXPECT_EQ (position, 278u);
}

// Walks the live list and the expected list in step, so an inserted, missing or swapped parameter
// fails from its position on.
TEST (ParameterLayout, HostSeesEveryParameterInCreationOrder)
{
    TamborelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Tamborel");

    const auto& expected = expectedParameters();
    const auto& parameters = processor.getParameters();
    // Must hold before the loop, which uses the host index to read the expected list as well.
    ASSERT_EQ (parameters.size(), 278);

    std::set<juce::String> seen;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& want = expected[(size_t) i];
        // Adds position and ID to the failures below, which otherwise would show bare values from
        // one of 278 rounds.
        SCOPED_TRACE ("position " + juce::String (i) + " " + want.id);
        auto& parameter = parameterAt (processor, i);

        EXPECT_EQ (parameter.getParameterID(), want.id);
        EXPECT_EQ (parameter.getName (100), want.name);
        EXPECT_EQ (parameter.getVersionHint(), 1);
        EXPECT_EQ (parameter.getParameterIndex(), i);
        // insert reports false for an ID already present. This also catches a duplicate that
        // stands in the expected table too, where the comparison of IDs would pass.
        EXPECT_TRUE (seen.insert (parameter.getParameterID()).second) << "duplicate ID";
        EXPECT_EQ (kindOf (&parameter), want.kind);

        // These properties are the same for all parameters, so they are constants here and not
        // columns of Expected.
        EXPECT_TRUE (parameter.getLabel().isEmpty());
        EXPECT_EQ (parameter.getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (parameter.isAutomatable());
        EXPECT_FALSE (parameter.isMetaParameter());
        EXPECT_FALSE (parameter.isOrientationInverted());

        const auto& range = parameter.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, want.minimum);
        EXPECT_FLOAT_EQ (range.end, want.maximum);
        // The branches follow the expected kind, not the real one. If the kind check above failed,
        // the reference cast inside throws std::bad_cast, which GoogleTest reports as a failure of
        // this test.
        if (want.kind == Kind::floating)
        {
            EXPECT_FLOAT_EQ (range.interval, want.step);
            // The skew is 1 for the logarithmic ranges too: their curve comes from the range's own
            // conversion functions, which LogarithmicRangesMapAsDesigned checks.
            EXPECT_FLOAT_EQ (range.skew, 1.0f);
            EXPECT_FALSE (range.symmetricSkew);
            // A fresh parameter holds its default exactly, even off the grid (0.707).
            EXPECT_EQ (dynamic_cast<juce::AudioParameterFloat&> (parameter).get(), want.defaultValue);
        }
        else if (want.kind == Kind::integer)
        {
            EXPECT_EQ (dynamic_cast<juce::AudioParameterInt&> (parameter).get(), (int) want.defaultValue);
        }
        else if (want.kind == Kind::toggle)
        {
            EXPECT_EQ (dynamic_cast<juce::AudioParameterBool&> (parameter).get(), want.defaultValue > 0.5f);
        }
        else
        {
            auto& choice = dynamic_cast<juce::AudioParameterChoice&> (parameter);
            // The order of the texts matters as much as the words, because a choice is stored as
            // an index.
            EXPECT_EQ (choice.choices, juce::StringArray ({ "Stutter", "Refresh", "Inactive" }));
            EXPECT_EQ (choice.getIndex(), 0);
            EXPECT_EQ (choice.getCurrentValueAsText(), "Stutter");
        }

        // The tree's copy, which the engine reads, starts on the grid: for the
        // Q parameters that is 0.71, for all others the default itself.
        auto* raw = processor.apvts.getRawParameterValue (want.id);
        // Stops the test for an ID the tree does not know, before the pointer is read.
        ASSERT_NE (raw, nullptr);
        // The prefixes match the Q parameters and their Range companions, four in all.
        const auto onGrid = want.id.startsWith ("lopassQ") || want.id.startsWith ("hipassQ") ? 0.71f : want.defaultValue;
        // The tolerance grows with the default, since float rounding does: 0.08 for a default of
        // 8000, but 0.00001 for defaults up to 1.
        EXPECT_NEAR (raw->load(), onGrid, 1.0e-5f * juce::jmax (1.0f, std::abs (want.defaultValue)));
    }
}

// Pins the ends of the list and the start of the module blocks with literals, without using the
// expected table.
TEST (ParameterLayout, KeyPositionsAndKindCounts)
{
    TamborelAudioProcessor processor;
    struct Case
    {
        int position;
        const char* id;
    };
    for (const auto& c : { Case { 0, "currentPresetIndex" }, Case { 1, "pageNum" }, Case { 11, "gateFollow" }, Case { 277, "limiterOutputRange" } })
        EXPECT_EQ (parameterAt (processor, c.position).getParameterID(), c.id);

    // Indexed by the numeric value of Kind. The 250 floating parameters are 7 globals, 7 module
    // rows without a companion, and 118 parameters with one companion each: 7 + 7 + 2 * 118.
    int counts[4] {};
    for (auto* parameter : processor.getParameters())
        ++counts[(int) kindOf (parameter)];
    EXPECT_EQ (counts[(int) Kind::integer], 2);
    EXPECT_EQ (counts[(int) Kind::floating], 250);
    EXPECT_EQ (counts[(int) Kind::toggle], 2);
    EXPECT_EQ (counts[(int) Kind::choice], 24);
}

// Compares live parameters with each other, not with the expected table, so the pairing is checked
// even where both tables agree on an error.
TEST (ParameterLayout, EveryRangeCompanionFollowsItsParameterWithTheSameRange)
{
    TamborelAudioProcessor processor;
    int companions = 0;
    // Starts at 1 because the body looks at the parameter before.
    for (int i = 1; i < processor.getParameters().size(); ++i)
    {
        auto& parameter = parameterAt (processor, i);
        // The suffix alone marks a companion here. An ordinary parameter whose ID ended in "Range"
        // would fail the comparison with its predecessor.
        if (! parameter.getParameterID().endsWith ("Range"))
            continue;
        ++companions;
        auto& owner = parameterAt (processor, i - 1);
        SCOPED_TRACE (parameter.getParameterID());
        EXPECT_EQ (parameter.getParameterID(), owner.getParameterID() + "Range");
        EXPECT_EQ (parameter.getName (100), owner.getName (100) + " Range");
        EXPECT_EQ (parameter.getNormalisableRange().start, owner.getNormalisableRange().start);
        EXPECT_EQ (parameter.getNormalisableRange().end, owner.getNormalisableRange().end);
        EXPECT_EQ (parameter.getNormalisableRange().interval, owner.getNormalisableRange().interval);
        EXPECT_EQ (parameter.getDefaultValue(), owner.getDefaultValue());
        // An inner point is needed, as a linear and a logarithmic range with the same ends agree
        // at 0 and 1. For lopassFreq, 0.37 gives about 248 on the logarithmic scale and about 6673
        // on a linear one.
        EXPECT_EQ (parameter.convertFrom0to1 (0.37f), owner.convertFrom0to1 (0.37f)); // same mapping, log ones included
    }
    // Without this count the test would pass if no ID had the suffix at all.
    EXPECT_EQ (companions, 118);
}

// Expands the parameter list macro once more, this time into pointers to the constants, and
// compares their texts and order with the expected list.
TEST (ParameterLayout, ConstantsMatchTheHostListInCreationOrder)
{
    // Every ID constant comes before its name constant, in creation order: 554 in all.
    std::vector<std::pair<const juce::String*, const juce::String*>> constants;
// Pastes ID onto the first argument and takes the name constant as given. The name cannot be
// derived by pasting, since lofiDegradeID belongs with lofidegradeName.
#define LAYOUT_TEST_PAIR(id, name) constants.push_back ({ &id##ID, &name });
// The variadic part swallows range, step and default, which do not matter for the constants.
#define LAYOUT_TEST_GLOBAL(id, name, ...) LAYOUT_TEST_PAIR (id, name)
#define LAYOUT_TEST_MODULE(word, display) LAYOUT_TEST_PAIR (word##Follow, word##FollowName)
// The companion's constants are both built from the ID, so they keep its spelling:
// lofiDegradeRangeName, not lofidegradeRangeName.
#define LAYOUT_TEST_PARAM(id, name, ...) LAYOUT_TEST_PAIR (id, name) LAYOUT_TEST_PAIR (id##Range, id##RangeName)
// Four pairs in the order in which expectedParameters appends the gains. A different order here
// would fail the comparison by index.
#define LAYOUT_TEST_GAINS(word, display)                                                           \
    LAYOUT_TEST_PAIR (word##Input, word##InputName) LAYOUT_TEST_PAIR (word##InputRange, word##InputRangeName) \
        LAYOUT_TEST_PAIR (word##Output, word##OutputName) LAYOUT_TEST_PAIR (word##OutputRange, word##OutputRangeName)
    // One macro is passed for each of the list's eight slots. The slots whose entries have no
    // companion share LAYOUT_TEST_GLOBAL, and the preprocessor emits the pairs in the order of the
    // list.
    TAMBOREL_PARAMETER_LIST (LAYOUT_TEST_GLOBAL, LAYOUT_TEST_GLOBAL, LAYOUT_TEST_GLOBAL, LAYOUT_TEST_MODULE,
                             LAYOUT_TEST_PARAM, LAYOUT_TEST_PARAM, LAYOUT_TEST_GLOBAL, LAYOUT_TEST_GAINS)
#undef LAYOUT_TEST_PAIR
#undef LAYOUT_TEST_GLOBAL
#undef LAYOUT_TEST_MODULE
#undef LAYOUT_TEST_PARAM
#undef LAYOUT_TEST_GAINS

    ASSERT_EQ (constants.size() * 2, 554u);
    const auto& expected = expectedParameters();
    // Holds addresses, not texts, so two constants that are really one object are counted once and
    // the total falls short of 554.
    std::set<const juce::String*> objects;
    for (size_t i = 0; i < constants.size(); ++i)
    {
        // Shifted by one because currentPresetIndex, at position 0, has no pair in the list: pair
        // 0 is pageNum at position 1, and pair 276 is limiterOutputRange at position 277.
        EXPECT_EQ (*constants[i].first, expected[i + 1].id);
        EXPECT_EQ (*constants[i].second, expected[i + 1].name);
        objects.insert (constants[i].first);
        objects.insert (constants[i].second);
    }
    EXPECT_EQ (objects.size(), 554u) << "one object per constant";
}

// Compares constants by their C++ names with literal texts, picking those whose spelling follows
// no simple rule, such as "Reverb Pre-Delay" or lofidegradeName.
TEST (ParameterLayout, SpotCheckedConstants)
{
    struct Case
    {
        // A reference, so the table reads the real constant and not a copy of it.
        const juce::String& constant;
        const char* text;
    };
    const Case cases[] {
        { pageNumID, "pageNum" },
        { pageNumName, "Page Num" },
        { stutterTimeBpmName, "Stutter Time BPM" },
        { gateThresholdID, "gateThreshold" },
        { gateThresholdName, "Gate Threshold" },
        { gateThresholdRangeID, "gateThresholdRange" },
        { gateThresholdRangeName, "Gate Threshold Range" },
        { gateFollowName, "Gate Follow" },
        { sidechainVolName, "Sidechain Volume" },
        { exciterAmtName, "Exciter Amount" },
        { lopassQName, "Lopass Q" },
        { bitcrusherBitName, "Bitcrusher Bit" },
        { lofiDegradeID, "lofiDegrade" },
        { lofidegradeName, "Lofi Degrade" },
        { lofiDegradeRangeID, "lofiDegradeRange" },
        { lofiDegradeRangeName, "Lofi Degrade Range" },
        { delayPingPongDirectionName, "Delay Ping Pong Direction" },
        { delayTimeRangeName, "Delay Time Range" },
        { reverbPreDelayName, "Reverb Pre-Delay" },
        { reverbPreDelayRangeName, "Reverb Pre-Delay Range" },
        { limiterOutputName, "Limiter Output" },
        { limiterOutputRangeID, "limiterOutputRange" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.constant, c.text);
}

// Halfway along a logarithmic range lies the geometric mean of its ends: 20 to 18000 spans a
// factor of 900, so 0.5 gives 20 * 30 = 600, where a linear range would give 9010.
TEST (ParameterLayout, LogarithmicRangesMapAsDesigned)
{
    struct Case
    {
        const char* id;
        float normalised;
        double expected;
    };
    const Case cases[] {
        { "lopassFreq", 0.0f, 20.0 },
        { "lopassFreq", 0.5f, 600.0 },
        { "lopassFreqRange", 0.5f, 600.0 },
        { "lopassFreq", 1.0f, 18000.0 },
        { "hipassFreq", 0.5f, 600.0 },
        { "exciterFreq", 0.5f, 1000.0 * std::sqrt (20.0) },
        { "exciterFreqRange", 1.0f, 20000.0 },
        { "deesserFreq", 0.5f, 1000.0 * std::sqrt (10.0) },
        { "deesserFreqRange", 0.0f, 1000.0 },
    };
    TamborelAudioProcessor processor;
    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        // The tolerance is relative, about 0.0012 at 600, to leave room for float rounding in the
        // conversion.
        EXPECT_NEAR (parameter->convertFrom0to1 (c.normalised), c.expected, c.expected * 2.0e-6) << c.id << " at " << c.normalised;
        EXPECT_EQ (parameter->getNormalisableRange().interval, 0.0f);
    }

    // No grid: a value in between stays as it is.
    auto& lopass = *dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter ("lopassFreq"));
    // The host interface takes normalised values, so the frequency goes through the logarithm and
    // back. The comparison therefore allows for rounding instead of asking for exactly 123.45.
    lopass.setValueNotifyingHost (lopass.convertTo0to1 (123.45f));
    EXPECT_NEAR (lopass.get(), 123.45f, 123.45f * 2.0e-6f);
}

TEST (ParameterLayout, LogarithmicRangeMapsEverythingBelowItsMinimumToZero)
{
    // Values a host or a document can hand over: below the minimum, zero,
    // negative and not a number must all land on the bottom of the range,
    // never on NaN.
    const auto range = tamborel::logRange (20.0f, 18000.0f);
    // A bare logarithm of value / 20 would be negative for 10, minus infinity for 0 and NaN for
    // -5. The exact comparison with 0 also rejects NaN, which equals nothing.
    for (auto value : { 20.0f, 10.0f, 0.0f, -5.0f, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        EXPECT_EQ (range.convertTo0to1 (value), 0.0f) << value;
    EXPECT_EQ (range.convertTo0to1 (1.0e9f), 1.0f);
    EXPECT_EQ (range.convertFrom0to1 (0.0f), 20.0f);

    TamborelAudioProcessor processor;
    auto& lopass = *dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter ("lopassFreq"));
    // Assignment takes a plain value and converts it to the normalised one, so this sends an
    // out-of-range number through the same clamp inside a real parameter.
    lopass = -5.0f;
    EXPECT_EQ (lopass.get(), 20.0f);
}

// Snapping counts steps from the range's start, not from zero. For compressorAttack, which starts
// at 0.1 with step 0.1, 0.13 is 0.3 steps up and falls back to 0.1, while 0.17 is 0.7 steps up and
// goes to 0.2. Requests outside the range end at its nearest limit.
TEST (ParameterLayout, ValuesSetThroughTheHostLandOnTheStepGrid)
{
    struct Case
    {
        const char* id;
        float requested;
        float expected;
    };
    const Case cases[] {
        { "compressorAttack", 0.13f, 0.1f },
        { "compressorAttack", 0.17f, 0.2f },
        { "gateAttack", 1.04f, 1.0f },
        { "gateAttack", 1.06f, 1.1f },
        { "gateRelease", 49.6f, 50.0f },
        { "sidechainVol", -60.1f, -60.1f },
        { "fadeVolRange", -70.0f, -60.1f },
        { "gateMix", 150.0f, 100.0f },
        { "lopassQ", 0.707f, 0.71f },
        { "stutterTimeBpm", 13.6f, 14.0f },
    };
    TamborelAudioProcessor processor;
    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.requested));
        // Reads the tree's copy straight after the set, so it also shows that the value the engine
        // sees is updated within that call and not later.
        EXPECT_NEAR (processor.apvts.getRawParameterValue (c.id)->load(), c.expected, 1.0e-5f) << c.id << " <- " << c.requested;
    }
}

// The grid starts at 0.1 with step 0.01, so 0.707 lies 60.7 steps up and snaps to step 61, which
// is 0.71. Construction keeps the exact default; setting the same default through the host does
// not.
TEST (ParameterLayout, QDefaultLiesOffTheGridUntilReset)
{
    TamborelAudioProcessor processor;
    for (const auto* id : { "lopassQ", "lopassQRange", "hipassQ", "hipassQRange" })
    {
        auto& q = *dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (id));
        EXPECT_EQ (q.get(), 0.707f) << id;
        // The cast to the base class is needed because AudioParameterFloat declares its
        // getDefaultValue private. The result is normalised, about 0.0339 for 0.707, as
        // setValueNotifyingHost expects.
        q.setValueNotifyingHost (static_cast<juce::AudioProcessorParameter&> (q).getDefaultValue()); // what "reset to default" does
        EXPECT_NEAR (q.get(), 0.71f, 1.0e-6f) << id;
        EXPECT_NEAR (processor.apvts.getRawParameterValue (id)->load(), 0.71f, 1.0e-6f) << id;
    }
}

// The step decides the number of decimals: 0.1 gives one, 0.01 two and 1 none. The logarithmic
// ranges have no step and show seven.
TEST (ParameterLayout, HostValueTextsUseTheStepsDecimals)
{
    struct Case
    {
        const char* id;
        int decimals;
    };
    const Case cases[] {
        { "gateAttack", 1 }, { "gateRelease", 0 }, { "input", 2 }, { "lopassFreq", 7 },
        { "exciterFreqRange", 7 }, { "compressorRatio", 1 }, { "stutterTimeBpm", 0 }, { "delayFeedback", 2 },
    };
    TamborelAudioProcessor processor;
    for (const auto& c : cases)
    {
        auto* parameter = processor.apvts.getParameter (c.id);
        EXPECT_EQ (decimalsIn (parameter->getCurrentValueAsText()), c.decimals) << c.id << ": " << parameter->getCurrentValueAsText();
    }

    struct TextCase
    {
        const char* id;
        float plainValue;
        const char* text;
    };
    const TextCase texts[] {
        { "gateAttack", 1.0f, "1.0" },
        { "gateRelease", 50.0f, "50" },
        { "input", -3.5f, "-3.50" },
        { "stutterSync", 1.0f, "On" },
        { "refreshSync", 0.0f, "Off" },
        { "gateFollow", 1.0f, "Refresh" },
        { "limiterFollow", 2.0f, "Inactive" },
        { "currentPresetIndex", -1.0f, "-1" },
        { "pageNum", 8.0f, "8" },
    };
    for (const auto& t : texts)
    {
        auto* parameter = processor.apvts.getParameter (t.id);
        // getText takes a normalised value, hence the conversion. The length 0 means no limit
        // here, so the texts come back whole.
        EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (t.plainValue), 0), t.text) << t.id;
    }
}

// A module's index is its place in this word list, and other code and tables address modules by
// it, so the order is checked along with the words.
TEST (ParameterLayout, ModuleWordsAndOwnership)
{
    const juce::StringArray words { "gate", "sidechain", "fade", "lopass", "hipass", "telephone", "saturation", "distortion",
                                    "exciter", "bitcrusher", "lofi", "vinyl", "vibrato", "tremolo", "tapesim", "chorus",
                                    "flanger", "phaser", "deesser", "delay", "reverb", "spread", "compressor", "limiter" };
    EXPECT_EQ (tamborel::moduleWords(), words);

    struct Case
    {
        const char* id;
        int owner;
    };
    // Ownership covers a module's own parameters, its gains and their companions. Follow gives -1
    // although its ID starts with the module's word, and so do global and unknown IDs.
    for (const auto& c : { Case { "gateThreshold", 0 }, Case { "gateOutputRange", 0 }, Case { "gateFollow", -1 }, Case { "mix", -1 },
                           Case { "lofiDegradeRange", 10 }, Case { "delayPingPongDirection", 19 }, Case { "limiterOutputRange", 23 },
                           Case { "currentPresetIndex", -1 }, Case { "noSuchParameter", -1 } })
        EXPECT_EQ (tamborel::moduleIndexOwning (c.id), c.owner) << c.id;
}
