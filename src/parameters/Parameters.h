#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterList.h"

#include <array>
#include <cmath>
#include <vector>

// ---------------------------------------------------------------------------
// ID and display-name constants, one object each, in creation order.
// ---------------------------------------------------------------------------
#define TAMBOREL_DECLARE_PAIR(id, name) extern const juce::String id##ID, name;
#define TAMBOREL_DECLARE_GLOBAL_INT(id, name, display, ...) TAMBOREL_DECLARE_PAIR (id, name)
#define TAMBOREL_DECLARE_GLOBAL_FLOAT(id, name, display, ...) TAMBOREL_DECLARE_PAIR (id, name)
#define TAMBOREL_DECLARE_GLOBAL_SWITCH(id, name, display, ...) TAMBOREL_DECLARE_PAIR (id, name)
#define TAMBOREL_DECLARE_MODULE(word, display) TAMBOREL_DECLARE_PAIR (word##Follow, word##FollowName)
#define TAMBOREL_DECLARE_PARAM(id, name, display, ...) \
    TAMBOREL_DECLARE_PAIR (id, name) TAMBOREL_DECLARE_PAIR (id##Range, id##RangeName)
#define TAMBOREL_DECLARE_SELECTOR(id, name, display, ...) TAMBOREL_DECLARE_PAIR (id, name)
#define TAMBOREL_DECLARE_GAINS(word, display)                                                \
    TAMBOREL_DECLARE_PAIR (word##Input, word##InputName)                                     \
    TAMBOREL_DECLARE_PAIR (word##InputRange, word##InputRangeName)                           \
    TAMBOREL_DECLARE_PAIR (word##Output, word##OutputName)                                   \
    TAMBOREL_DECLARE_PAIR (word##OutputRange, word##OutputRangeName)

TAMBOREL_PARAMETER_LIST (TAMBOREL_DECLARE_GLOBAL_INT,
                         TAMBOREL_DECLARE_GLOBAL_FLOAT,
                         TAMBOREL_DECLARE_GLOBAL_SWITCH,
                         TAMBOREL_DECLARE_MODULE,
                         TAMBOREL_DECLARE_PARAM,
                         TAMBOREL_DECLARE_PARAM,
                         TAMBOREL_DECLARE_SELECTOR,
                         TAMBOREL_DECLARE_GAINS)

namespace tamborel
{
constexpr int numParameters = 278;
constexpr int numModules = 24;
constexpr int numListenedParameters = numParameters - 1;
inline const char* const currentPresetIndexParameterID = "currentPresetIndex";

enum class ParameterKind
{
    integer,
    floating,
    logarithmic,
    selector,
    toggle,
    choice
};

/** The Follow choices of every module, in parameter order. */
enum FollowMode
{
    followStutter = 0,
    followRefresh = 1,
    followInactive = 2
};

const juce::StringArray& followModeNames();

/** One row of the parameter table. */
struct ParameterSpec
{
    juce::String id;
    juce::String name;
    ParameterKind kind;
    float minimum, maximum, step, defaultValue;
    int moduleIndex; // -1 for the global parameters
    bool isRangeCompanion;
};

/** Every parameter in creation order, `currentPresetIndex` first. */
const std::vector<ParameterSpec>& parameterTable();

/** Index into parameterTable() of the first parameter (the Follow choice) of each module block. */
const std::array<int, numModules + 1>& moduleBlockStarts();

/** The module word ("gate", "sidechain" ...) of each module in module order. */
const juce::StringArray& moduleWords();

/** The module that owns a parameter ID (Follow choices and globals: -1). */
int moduleIndexOwning (const juce::String& parameterID);

/** value = min x exp(p x ln(max / min)); no step. Anything at or below the
    minimum (zero, negative, NaN from a document or a typed text) maps to 0,
    where the plain logarithm would give NaN and slip past the range's clamp. */
template <typename ValueType>
juce::NormalisableRange<ValueType> logRange (ValueType minimum, ValueType maximum)
{
    const ValueType logOfRatio = std::log (maximum / minimum);
    return { minimum,
             maximum,
             [logOfRatio] (ValueType start, ValueType, ValueType normalised) { return start * std::exp (normalised * logOfRatio); },
             [logOfRatio] (ValueType start, ValueType, ValueType value) {
                 // Whatever a host or a document hands over lands in 0..1, NaN on 0.
                 return value > start ? std::min (ValueType (1), std::log (value / start) / logOfRatio) : ValueType (0);
             } };
}

/** The row of a parameter ID, or null for an ID the table does not have. */
const ParameterSpec* findParameterSpec (const juce::String& parameterID);

/** A parameter's plain value as the engine reads it, on any thread.

    A host can set a NaN that the framework's range clamp lets through; a
    logarithmic range even turns it into its minimum on the way to the raw
    value. The engine then works with the parameter's default, so integer
    settings never meet an undefined float-to-int conversion and a stray NaN
    never reaches a gain or a mix. */
class EngineValue
{
public:
    EngineValue() = default;
    EngineValue (juce::AudioProcessorValueTreeState& tree, const ParameterSpec& spec);
    EngineValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID);

    float load() const noexcept
    {
        const auto value = raw->load (std::memory_order_relaxed);
        if (! std::isfinite (value) || (floatParameter != nullptr && ! std::isfinite (floatParameter->get())))
            return fallback;
        return value;
    }

private:
    std::atomic<float>* raw = nullptr;
    const juce::AudioParameterFloat* floatParameter = nullptr;
    float fallback = 0.0f;
};

/** True when a parameter holds a value that the engine reads as its default
    anyway: NaN set by a host. */
bool holdsNonFiniteValue (const juce::RangedAudioParameter& parameter);

/** The framework range a row of the table describes. */
juce::NormalisableRange<float> rangeOf (const ParameterSpec& spec);

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace tamborel
