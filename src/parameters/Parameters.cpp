/*
 * Expands the parameter list twice: once into ID and name constants, once into a table of rows
 * that the rest of the code reads. Module starts, module words, owner and row lookups, and the
 * plugin's parameter layout are all derived from that table, so a change to the list reaches them
 * together. The table and lookups are built on first use and then kept. Building them reads the
 * string constants, so nothing may ask for them during static initialisation before those
 * constants exist.
 */
#include "Parameters.h"

// ---------------------------------------------------------------------------
// The constants, defined in creation order, each ID before its name.
// ---------------------------------------------------------------------------
#define TAMBOREL_DEFINE_PAIR(id, name, display) const juce::String id##ID { #id }, name { display };
// The variadic tail swallows the numeric columns, so one macro serves all three global kinds
// although their column counts differ.
#define TAMBOREL_DEFINE_GLOBAL(id, name, display, ...) TAMBOREL_DEFINE_PAIR (id, name, display)
#define TAMBOREL_DEFINE_MODULE(word, display) TAMBOREL_DEFINE_PAIR (word##Follow, word##FollowName, display " Follow")
// The companion's strings are spelled here and again in addWithCompanion; both must give the same
// result, such as gateMixRange and "Gate Mix Range".
#define TAMBOREL_DEFINE_PARAM(id, name, display, ...) \
    TAMBOREL_DEFINE_PAIR (id, name, display) TAMBOREL_DEFINE_PAIR (id##Range, id##RangeName, display " Range")
#define TAMBOREL_DEFINE_SELECTOR(id, name, display, ...) TAMBOREL_DEFINE_PAIR (id, name, display)
#define TAMBOREL_DEFINE_GAINS(word, display)                                           \
    TAMBOREL_DEFINE_PAIR (word##Input, word##InputName, display " Input")              \
    TAMBOREL_DEFINE_PAIR (word##InputRange, word##InputRangeName, display " Input Range") \
    TAMBOREL_DEFINE_PAIR (word##Output, word##OutputName, display " Output")           \
    TAMBOREL_DEFINE_PAIR (word##OutputRange, word##OutputRangeName, display " Output Range")

// Arguments are matched by position, so they must follow the order of the list's own macro
// parameters.
TAMBOREL_PARAMETER_LIST (TAMBOREL_DEFINE_GLOBAL,
                         TAMBOREL_DEFINE_GLOBAL,
                         TAMBOREL_DEFINE_GLOBAL,
                         TAMBOREL_DEFINE_MODULE,
                         TAMBOREL_DEFINE_PARAM,
                         TAMBOREL_DEFINE_PARAM,
                         TAMBOREL_DEFINE_SELECTOR,
                         TAMBOREL_DEFINE_GAINS)

namespace tamborel
{
// The position of a name is the stored choice value, so the order must agree with the Follow rows,
// which run from 0 to 2 and default to 0, "Stutter".
const juce::StringArray& followModeNames()
{
    static const juce::StringArray names { "Stutter", "Refresh", "Inactive" };
    return names;
}

namespace
{
    constexpr float gainLimit = 24.0f;

    struct TableBuilder
    {
        std::vector<ParameterSpec> rows;
        // Stays -1 while the global rows are added, which marks them as belonging to no module;
        // the first MODULE entry raises it to 0.
        int module = -1;

        void add (const juce::String& id, const juce::String& name, ParameterKind kind, float minimum, float maximum, float step, float defaultValue, bool companion = false)
        {
            rows.push_back ({ id, name, kind, minimum, maximum, step, defaultValue, module, companion });
        }

        // Adds the parameter and, directly after it, a companion with the same kind, limits, step
        // and default. Only the second row carries the companion flag.
        void addWithCompanion (const juce::String& id, const juce::String& name, ParameterKind kind, float minimum, float maximum, float step, float defaultValue)
        {
            add (id, name, kind, minimum, maximum, step, defaultValue);
            add (id + "Range", name + " Range", kind, minimum, maximum, step, defaultValue, true);
        }
    };

    std::vector<ParameterSpec> buildTable()
    {
        TableBuilder table;
        table.add (currentPresetIndexParameterID, "Current Preset Index", ParameterKind::integer, -1.0f, 1000.0f, 1.0f, -1.0f);

#define TAMBOREL_ROW_GLOBAL_INT(id, name, display, lo, hi, def) table.add (id##ID, name, ParameterKind::integer, lo, hi, 1.0f, def);
#define TAMBOREL_ROW_GLOBAL_FLOAT(id, name, display, lo, hi, step, def) table.add (id##ID, name, ParameterKind::floating, lo, hi, step, def);
// A switch is stored as 0 or 1 to fit the float columns; createParameterLayout turns it back into
// a bool.
#define TAMBOREL_ROW_GLOBAL_SWITCH(id, name, display, def) table.add (id##ID, name, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, def ? 1.0f : 0.0f);
// The index must rise before the row is added, so that the Follow row opens the new module's block
// instead of closing the previous one.
#define TAMBOREL_ROW_MODULE(word, display)  \
    ++table.module;                         \
    table.add (word##FollowID, word##FollowName, ParameterKind::choice, 0.0f, 2.0f, 1.0f, 0.0f);
#define TAMBOREL_ROW_PARAM(id, name, display, lo, hi, step, def) table.addWithCompanion (id##ID, name, ParameterKind::floating, lo, hi, step, def);
// The step of 0 is a filler: rangeOf builds logarithmic ranges from the two limits alone.
#define TAMBOREL_ROW_LOG_PARAM(id, name, display, lo, hi, def) table.addWithCompanion (id##ID, name, ParameterKind::logarithmic, lo, hi, 0.0f, def);
#define TAMBOREL_ROW_SELECTOR(id, name, display, lo, hi, def) table.add (id##ID, name, ParameterKind::selector, lo, hi, 1.0f, def);
#define TAMBOREL_ROW_GAINS(word, display)                                                                                 \
    table.addWithCompanion (word##InputID, word##InputName, ParameterKind::floating, -gainLimit, gainLimit, 0.01f, 0.0f); \
    table.addWithCompanion (word##OutputID, word##OutputName, ParameterKind::floating, -gainLimit, gainLimit, 0.01f, 0.0f);

        TAMBOREL_PARAMETER_LIST (TAMBOREL_ROW_GLOBAL_INT,
                                 TAMBOREL_ROW_GLOBAL_FLOAT,
                                 TAMBOREL_ROW_GLOBAL_SWITCH,
                                 TAMBOREL_ROW_MODULE,
                                 TAMBOREL_ROW_PARAM,
                                 TAMBOREL_ROW_LOG_PARAM,
                                 TAMBOREL_ROW_SELECTOR,
                                 TAMBOREL_ROW_GAINS)
        return table.rows;
    }
} // namespace

// The vector is never changed after it is built, so pointers to its rows, as handed out by
// findParameterSpec, stay valid.
const std::vector<ParameterSpec>& parameterTable()
{
    static const auto table = buildTable();
    return table;
}

// Block m runs from starts[m] up to, but not including, starts[m + 1]. The preset index and ten
// globals come first, so gate starts at row 11; its 13 rows put sidechain at 24.
const std::array<int, numModules + 1>& moduleBlockStarts()
{
    static const auto starts = [] {
        std::array<int, numModules + 1> result {};
        const auto& table = parameterTable();
        // Walking backwards lets each earlier row overwrite a later one, which leaves the first
        // row of every module.
        for (int i = (int) table.size() - 1; i >= 0; --i)
            if (table[(size_t) i].moduleIndex >= 0)
                result[(size_t) table[(size_t) i].moduleIndex] = i;
        // The extra last slot gives the final module an end like the others.
        result[numModules] = (int) table.size();
        return result;
    }();
    return starts;
}

const juce::StringArray& moduleWords()
{
    static const juce::StringArray words = [] {
        juce::StringArray result;
        // The last start is the table size, not a row, and the test below skips it. This needs
        // numParameters to be no larger than the row count. The other starts are Follow rows, so
        // "gateFollow" becomes "gate".
        for (auto start : moduleBlockStarts())
            if (start < numParameters)
                result.add (parameterTable()[(size_t) start].id.dropLastCharacters (juce::String ("Follow").length()));
        return result;
    }();
    return words;
}

// Gives -1 for globals, unknown IDs and the Follow choices themselves. Companions count as owned:
// "gateMixRange" yields 0.
int moduleIndexOwning (const juce::String& parameterID)
{
    static const auto owners = [] {
        std::unordered_map<juce::String, int> result;
        for (const auto& spec : parameterTable())
            if (spec.moduleIndex >= 0 && spec.kind != ParameterKind::choice)
                result.emplace (spec.id, spec.moduleIndex);
        return result;
    }();
    const auto found = owners.find (parameterID);
    return found == owners.end() ? -1 : found->second;
}

// Returns null for an ID that is not in the table.
const ParameterSpec* findParameterSpec (const juce::String& parameterID)
{
    static const auto rows = [] {
        std::unordered_map<juce::String, const ParameterSpec*> result;
        for (const auto& spec : parameterTable())
            result.emplace (spec.id, &spec);
        return result;
    }();
    const auto found = rows.find (parameterID);
    return found == rows.end() ? nullptr : found->second;
}

// The tree must already hold the parameter and must outlive this object, which keeps pointers into
// it. The cast gives null for integer, toggle and choice parameters.
EngineValue::EngineValue (juce::AudioProcessorValueTreeState& tree, const ParameterSpec& spec)
    : raw (tree.getRawParameterValue (spec.id)),
      floatParameter (dynamic_cast<const juce::AudioParameterFloat*> (tree.getParameter (spec.id))),
      fallback (spec.defaultValue)
{
    jassert (raw != nullptr);
}

// The ID must be in the table, because the lookup result is dereferenced without a test.
EngineValue::EngineValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID)
    : EngineValue (tree, *findParameterSpec (parameterID))
{
}

bool holdsNonFiniteValue (const juce::RangedAudioParameter& parameter)
{
    // A float parameter is read in plain units, since conversion to the normalised scale limits
    // values to 0..1 and could hide an infinity.
    if (const auto* floatParameter = dynamic_cast<const juce::AudioParameterFloat*> (&parameter))
        return ! std::isfinite (floatParameter->get());
    return ! std::isfinite (parameter.getValue());
}

juce::NormalisableRange<float> rangeOf (const ParameterSpec& spec)
{
    if (spec.kind == ParameterKind::logarithmic)
        return logRange (spec.minimum, spec.maximum);
    return { spec.minimum, spec.maximum, spec.step };
}

// Creates the parameters in table order and hands their ownership to the returned layout.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    parameters.reserve (numParameters);

    for (const auto& spec : parameterTable())
    {
        // The second argument is JUCE's version hint, the same for every parameter.
        const juce::ParameterID id { spec.id, 1 };
        switch (spec.kind)
        {
            case ParameterKind::integer:
                parameters.push_back (std::make_unique<juce::AudioParameterInt> (id, spec.name, (int) spec.minimum, (int) spec.maximum, (int) spec.defaultValue));
                break;
            case ParameterKind::toggle:
                parameters.push_back (std::make_unique<juce::AudioParameterBool> (id, spec.name, spec.defaultValue > 0.5f));
                break;
            case ParameterKind::choice:
                parameters.push_back (std::make_unique<juce::AudioParameterChoice> (id, spec.name, followModeNames(), (int) spec.defaultValue));
                break;
            case ParameterKind::floating:
            // Selectors are float parameters too; their step of 1 keeps them on whole numbers.
            case ParameterKind::logarithmic:
            case ParameterKind::selector:
                parameters.push_back (std::make_unique<juce::AudioParameterFloat> (id, spec.name, rangeOf (spec), spec.defaultValue));
                break;
        }
    }
    return { parameters.begin(), parameters.end() };
}
} // namespace tamborel
