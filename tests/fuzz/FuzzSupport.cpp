#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "plugin/ParameterDocument.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace tamborel::fuzz
{
namespace
{
std::map<std::string, TargetFunction>& registeredTargets()
{
    static std::map<std::string, TargetFunction> targets;
    return targets;
}

bool isOnStep (const ParameterSpec& spec, float value)
{
    if (spec.kind == ParameterKind::logarithmic || spec.step <= 0.0f)
        return true;
    const auto steps = std::round ((value - spec.minimum) / spec.step);
    const auto gridValue = spec.minimum + (float) steps * spec.step;
    // The grid is computed in single precision, by the parameter and here alike.
    return std::abs (value - gridValue) <= 1.0e-4f * juce::jmax (1.0f, std::abs (value));
}

/** A state block naming a dozen parameters at seeded values off their
    defaults (the rest return to theirs). Small, because the fuzzer's inputs
    are restored over it again and again: a restore parses the whole text and
    runs one pass of the parameter transfer per changed parameter. */
juce::MemoryBlock makeBaselineState()
{
    juce::Random random (20261217);
    juce::XmlElement document ("PARAMETERS");
    const auto& table = parameterTable();
    for (size_t index = 5; index < table.size(); index += 23)
    {
        const auto& spec = table[index];
        auto* element = document.createNewChildElement ("PARAM");
        element->setAttribute ("id", spec.id);
        element->setAttribute ("value", rangeOf (spec).convertFrom0to1 (random.nextFloat()));
    }
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (document, block);
    return block;
}
/** The processor's value of every parameter, in the table's order, looked
    up by name once: the targets read them all after every input. */
const std::vector<std::atomic<float>*>& valuesOf (TamborelAudioProcessor& processor)
{
    static TamborelAudioProcessor* lookedUp = nullptr;
    static std::vector<std::atomic<float>*> values;
    if (lookedUp != &processor)
    {
        values.clear();
        for (const auto& spec : parameterTable())
            values.push_back (processor.apvts.getRawParameterValue (spec.id));
        lookedUp = &processor;
    }
    return values;
}
} // namespace

bool registerTarget (const char* name, TargetFunction function)
{
    registeredTargets()[name] = function;
    return true;
}

TargetFunction findTarget (const char* name)
{
    const auto found = registeredTargets().find (name);
    return found == registeredTargets().end() ? nullptr : found->second;
}

void fail (const juce::String& property)
{
    std::fprintf (stderr, "fuzz property broken: %s\n", property.toRawUTF8());
    std::fflush (stderr);
    std::abort();
}

TamborelAudioProcessor& sharedProcessor()
{
    // Never destroyed: the framework's shutdown at exit would race the
    // fuzzer's own, and both objects stay reachable, so no leak is reported.
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* processor = [] {
        auto* made = new TamborelAudioProcessor();
        made->setPlayConfigDetails (2, 2, 48000.0, 512);
        made->prepareToPlay (48000.0, 512);
        return made;
    }();
    juce::ignoreUnused (framework);
    return *processor;
}

std::vector<float> parameterValues (TamborelAudioProcessor& processor)
{
    std::vector<float> values;
    values.reserve (parameterTable().size());
    for (const auto* value : valuesOf (processor))
        values.push_back (value->load());
    return values;
}

void requireLegalParameters (TamborelAudioProcessor& processor, const char* context)
{
    const auto& values = valuesOf (processor);
    for (size_t index = 0; index < values.size(); ++index)
    {
        const auto& spec = parameterTable()[index];
        const auto value = values[index]->load();
        const bool legal = std::isfinite (value) && value >= spec.minimum && value <= spec.maximum && isOnStep (spec, value);
        if (! legal)
            fail (juce::String (context) + ": " + spec.id + " holds " + juce::String (value, 9)
                  + " (range " + juce::String (spec.minimum) + " .. " + juce::String (spec.maximum)
                  + ", step " + juce::String (spec.step) + ")");
    }
}

juce::MemoryBlock stateOf (TamborelAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreBaseline (TamborelAudioProcessor& processor)
{
    static const auto baseline = makeBaselineState();
    static juce::ValueTree treeLeftByRestore;
    static std::vector<float> baselineValues;

    if (processor.apvts.state == treeLeftByRestore)
    {
        // The same tree with a few values changed (typed values, drawn
        // settings): putting those back costs far less than a restore.
        const auto values = parameterValues (processor);
        if (values == baselineValues)
            return;
        const auto& parameters = processor.getParameters();
        for (size_t index = 0; index < values.size(); ++index)
            if (values[index] != baselineValues[index])
                if (auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int) index]))
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (baselineValues[index]));
        if (parameterValues (processor) == baselineValues)
            return;
    }

    processor.setStateInformation (baseline.getData(), (int) baseline.getSize());
    treeLeftByRestore = processor.apvts.state;
    baselineValues = parameterValues (processor);
}

std::uint8_t ByteReader::byte() noexcept
{
    if (remaining == 0)
        return 0;
    --remaining;
    return *bytes++;
}

std::uint16_t ByteReader::uint16() noexcept
{
    return (std::uint16_t) (byte() | (byte() << 8));
}

std::uint32_t ByteReader::uint32() noexcept
{
    return (std::uint32_t) uint16() | ((std::uint32_t) uint16() << 16);
}

juce::String ByteReader::restAsText()
{
    const auto* text = reinterpret_cast<const char*> (bytes);
    const auto length = remaining;
    bytes += remaining;
    remaining = 0;

    if (isWellFormedUtf8 (text, length))
        return juce::String::fromUTF8 (text, (int) length);

    // Any other bytes stand for the characters U+0001..U+00FF; a zero ends the text.
    std::vector<juce::juce_wchar> characters;
    for (std::size_t i = 0; i < length && text[i] != 0; ++i)
        characters.push_back ((juce::juce_wchar) (unsigned char) text[i]);
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}
} // namespace tamborel::fuzz
