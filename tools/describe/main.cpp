// tamborel-describe: the description-to-settings generator on the command line.
//
// usage: tamborel-describe "<description>" [--seed N]
//
// Runs the same matching, draws and application as the plug-in's description
// popup, on a fresh processor's parameter tree, and prints each parameter it
// set as id=value (the value the plug-in then holds, in plain units; switches
// as On/Off), ready for the render host. The result text, as the popup shows
// it, goes to standard error. Without --seed the draws are seeded from the
// system, as in the plug-in.

#include "generator/DescriptionGenerator.h"
#include "plugin/PluginProcessor.h"

#include <cstdio>
#include <optional>

namespace
{
int usage (const char* program)
{
    std::fprintf (stderr, "usage: %s \"<description>\" [--seed N]\n", program);
    return 2;
}

std::optional<std::uint32_t> parseSeed (const juce::String& text)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 10)
        return {};
    const auto value = text.getLargeIntValue();
    if (value > 0xFFFFFFFFll)
        return {};
    return (std::uint32_t) value;
}

/** The held value as the render host reads it. */
juce::String settingText (const juce::RangedAudioParameter& parameter)
{
    const auto plain = parameter.convertFrom0to1 (parameter.getValue());
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return plain > 0.5f ? "On" : "Off";
    return juce::String (plain);
}
} // namespace

int main (int argc, char** argv)
{
    juce::String description;
    std::optional<std::uint32_t> seed;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--seed")
        {
            if (i + 1 >= argc || ! (seed = parseSeed (argv[i + 1])))
            {
                std::fprintf (stderr, "tamborel-describe: --seed needs a whole number from 0 to 4294967295\n");
                return 2;
            }
            ++i;
        }
        else if (description.isEmpty() && ! argument.startsWith ("--"))
        {
            description = argument;
        }
        else
        {
            return usage (argv[0]);
        }
    }
    if (description.trim().isEmpty())
        return usage (argv[0]);

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    TamborelAudioProcessor processor;
    auto generator = seed ? std::make_unique<DescriptionGenerator> (processor.apvts, *seed)
                          : std::make_unique<DescriptionGenerator> (processor.apvts);
    const auto result = generator->runGeneration (description.trim());

    // The result lists each parameter set as "id = value" after its first line.
    for (const auto& line : juce::StringArray::fromLines (result.fromFirstOccurrenceOf ("\n", false, false)))
        if (auto* parameter = processor.apvts.getParameter (line.upToFirstOccurrenceOf (" = ", false, false)))
            std::printf ("%s=%s\n", parameter->getParameterID().toRawUTF8(), settingText (*parameter).toRawUTF8());

    std::fprintf (stderr, "%s\n", result.trimEnd().toRawUTF8());
    return 0;
}
