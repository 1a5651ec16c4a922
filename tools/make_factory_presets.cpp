// Expands the factory preset table into one parameter document per preset
// (factoryPreset1 .. factoryPresetN), a list of their menu names
// (factoryPresetNames, one "N-Title" per line) and a header holding the same
// names as an array, whose size is the number of presets the code goes by.
//
// The documents come from the plug-in's own parameter layout: a parameter tree
// built from tamborel::createParameterLayout() is copied exactly as the plug-in
// would save it, the table's values are written into it and the framework
// writes the XML, so the ID order and the number format are the plug-in's.
// Every value is checked against its parameter's range and step; a table error
// fails the build.
//
// usage: make_factory_presets <table> <output-folder> <expected-count> <list-header>
//            (the expected count is the build's own count of the table's
//            title lines; the two must agree)
//        make_factory_presets <table> --export <number> <file>
//            writes one preset document (for the render host's --state)
//        make_factory_presets <table> --settings <number>
//            prints the preset's non-default values as id=value lines (plain
//            values; Follow choices and switches by their texts)

#include "LayoutHost.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace
{
using tamborel::tools::LayoutHost;

struct Setting
{
    juce::String id, value;
    int line;
};

struct Preset
{
    int number = 0;
    juce::String title;
    std::vector<Setting> settings;
    int line = 0;
};

[[noreturn]] void fail (const juce::String& message)
{
    std::fprintf (stderr, "make_factory_presets: %s\n", message.toRawUTF8());
    std::exit (1);
}

std::vector<Preset> readTable (const juce::File& file)
{
    if (! file.existsAsFile())
        fail ("cannot read " + file.getFullPathName());

    std::vector<Preset> presets;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    for (int i = 0; i < lines.size(); ++i)
    {
        const auto lineNumber = i + 1;
        const auto raw = lines[i].upToFirstOccurrenceOf ("#", false, false);
        if (raw.trim().isEmpty())
            continue;

        if (! juce::CharacterFunctions::isWhitespace (raw[0]))
        {
            Preset preset;
            preset.number = raw.upToFirstOccurrenceOf (" ", false, false).getIntValue();
            preset.title = raw.fromFirstOccurrenceOf (" ", false, false).trim();
            preset.line = lineNumber;
            if (preset.number != (int) presets.size() + 1 || preset.title.isEmpty())
                fail ("line " + juce::String (lineNumber) + ": expected preset " + juce::String (presets.size() + 1) + " and a title");
            presets.push_back (preset);
            continue;
        }

        if (presets.empty())
            fail ("line " + juce::String (lineNumber) + ": settings before the first preset");
        auto tokens = juce::StringArray::fromTokens (raw, " \t", "");
        tokens.removeEmptyStrings();
        for (const auto& token : tokens)
        {
            if (! token.contains ("="))
                fail ("line " + juce::String (lineNumber) + ": expected id=value, got " + token);
            presets.back().settings.push_back ({ token.upToFirstOccurrenceOf ("=", false, false), token.fromFirstOccurrenceOf ("=", false, false), lineNumber });
        }
    }
    return presets;
}

const tamborel::ParameterSpec* findSpec (const juce::String& id)
{
    for (const auto& spec : tamborel::parameterTable())
        if (spec.id == id)
            return &spec;
    return nullptr;
}

/** Note divisions in parameter order: triplet, straight and dotted per length. */
int divisionIndex (const juce::String& text)
{
    static const juce::StringArray names { "1/128T", "1/128", "1/128D", "1/64T", "1/64", "1/64D", "1/32T", "1/32",
                                           "1/32D", "1/16T", "1/16", "1/16D", "1/8T", "1/8", "1/8D", "1/4T",
                                           "1/4", "1/4D", "1/2T", "1/2", "1/2D", "1BAR", "2BARS" };
    return names.indexOf (text);
}

std::optional<double> parseNumber (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    char* end = nullptr;
    const auto value = std::strtod (text.toRawUTF8(), &end);
    if (end == nullptr || *end != '\0' || ! std::isfinite (value))
        return {};
    return value;
}

double parseValue (const tamborel::ParameterSpec& spec, const juce::String& text, const juce::String& where)
{
    std::optional<double> value;
    if (spec.kind == tamborel::ParameterKind::choice)
    {
        const auto index = tamborel::followModeNames().indexOf (text);
        if (index >= 0)
            value = index;
    }
    else if (spec.kind == tamborel::ParameterKind::toggle)
    {
        if (text == "on")
            value = 1.0;
        else if (text == "off")
            value = 0.0;
    }
    else if (spec.id == stutterTimeBpmID || spec.id == refreshTimeBpmID)
    {
        const auto index = divisionIndex (text);
        if (index >= 0)
            value = index;
    }
    else
    {
        value = parseNumber (text);
    }

    if (! value)
        fail (where + ": " + spec.id + " cannot take \"" + text + "\"");
    if ((float) *value < spec.minimum || (float) *value > spec.maximum)
        fail (where + ": " + spec.id + "=" + text + " lies outside " + juce::String (spec.minimum) + ".." + juce::String (spec.maximum));
    if (spec.step > 0.0f)
    {
        const auto steps = (*value - spec.minimum) / spec.step;
        if (std::abs (steps - std::round (steps)) > 1.0e-3)
            fail (where + ": " + spec.id + "=" + text + " is off its step grid");
    }
    return *value;
}

/** The preset's document as the plug-in's tree holds it. */
std::unique_ptr<juce::XmlElement> documentFor (const Preset& preset)
{
    LayoutHost host;
    auto state = host.apvts.copyState();
    const auto where = "preset " + juce::String (preset.number) + " \"" + preset.title + "\"";

    std::map<juce::String, double> values;
    auto assign = [&] (const juce::String& id, double value, int line) {
        if (! values.emplace (id, value).second)
            fail (where + ", line " + juce::String (line) + ": " + id + " is set twice");
    };

    for (const auto& setting : preset.settings)
    {
        const auto lineWhere = where + ", line " + juce::String (setting.line);
        const auto* spec = findSpec (setting.id);
        if (spec == nullptr)
            fail (lineWhere + ": no parameter " + setting.id);
        const auto* companion = spec->isRangeCompanion ? nullptr : findSpec (setting.id + "Range");

        if (setting.value.contains (">"))
        {
            if (companion == nullptr)
                fail (lineWhere + ": " + setting.id + " has no range companion to sweep to");
            assign (setting.id, parseValue (*spec, setting.value.upToFirstOccurrenceOf (">", false, false), lineWhere), setting.line);
            assign (companion->id, parseValue (*companion, setting.value.fromFirstOccurrenceOf (">", false, false), lineWhere), setting.line);
            continue;
        }
        const auto value = parseValue (*spec, setting.value, lineWhere);
        assign (setting.id, value, setting.line);
        if (companion != nullptr)
            assign (companion->id, value, setting.line);
    }

    // The tree stores each parameter's float value widened to double; so do we.
    auto presetIndexChild = state.getChildWithProperty ("id", tamborel::currentPresetIndexParameterID);
    state.removeChild (presetIndexChild, nullptr);
    for (auto child : state)
    {
        const auto found = values.find (child.getProperty ("id").toString());
        if (found != values.end())
            child.setProperty ("value", (double) (float) found->second, nullptr);
    }

    // Only a preset that names it carries currentPresetIndex, as its last line.
    const auto presetIndex = values.find (tamborel::currentPresetIndexParameterID);
    if (presetIndex != values.end())
    {
        presetIndexChild.setProperty ("value", (double) (float) presetIndex->second, nullptr);
        state.appendChild (presetIndexChild, nullptr);
    }
    return state.createXml();
}

void writeDocument (const juce::XmlElement& document, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        fail ("cannot write " + file.getFullPathName());
    document.writeTo (out);
    out.flush();
    if (out.getStatus().failed() || out.getPosition() != file.getSize())
        fail ("writing " + file.getFullPathName() + " failed");
}

/** A C++ string literal of UTF-8 text. */
juce::String cppLiteral (const juce::String& text)
{
    juce::String literal ("\"");
    for (const auto* byte = text.toRawUTF8(); *byte != 0; ++byte)
    {
        const auto c = (unsigned char) *byte;
        if (c == '"' || c == '\\')
            literal << "\\" << juce::String::charToString ((juce::juce_wchar) c);
        else if (c < 0x20 || c >= 0x7f)
            literal << juce::String::formatted ("\\%03o", (unsigned int) c);
        else
            literal << juce::String::charToString ((juce::juce_wchar) c);
    }
    return literal + "\"";
}

/** The menu names as an array, written only when they change, so that a
    change to a preset's values alone compiles nothing that counts presets. */
void writeListHeader (const std::vector<Preset>& presets, const juce::File& file)
{
    juce::String text;
    text << "// Written by make_factory_presets from the factory preset table: edit the table, not this.\n"
            "#pragma once\n\n"
            "namespace TamborelPresetData\n{\n"
            "/** The factory presets' menu names (\"N-Title\"), in menu order. */\n"
            "inline constexpr const char* factoryPresetMenuNames[] = {\n";
    for (const auto& preset : presets)
        text << "    " << cppLiteral (juce::String (preset.number) + "-" + preset.title) << ",\n";
    text << "};\n\n"
            "/** How many factory presets the table holds. */\n"
            "inline constexpr int numFactoryPresets = (int) (sizeof (factoryPresetMenuNames) / sizeof (factoryPresetMenuNames[0]));\n"
            "} // namespace TamborelPresetData\n";

    if (file.existsAsFile() && file.loadFileAsString() == text)
        return;
    if (! file.replaceWithText (text, false, false, "\n"))
        fail ("cannot write " + file.getFullPathName());
}

const Preset& presetNumbered (const std::vector<Preset>& presets, const juce::String& text)
{
    const auto number = text.getIntValue();
    if (number < 1 || number > (int) presets.size())
        fail ("no preset " + text);
    return presets[(size_t) number - 1];
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr,
                      "usage: %s <table> <output-folder> <expected-count> <list-header>\n"
                      "       %s <table> --export <number> <file>\n"
                      "       %s <table> --settings <number>\n",
                      argv[0], argv[0], argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto presets = readTable (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::String mode (argv[2]);

    if (mode == "--export")
    {
        if (argc < 5)
            fail ("--export needs a preset number and a file");
        writeDocument (*documentFor (presetNumbered (presets, argv[3])), juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));
        return 0;
    }

    if (mode == "--settings")
    {
        const auto document = documentFor (presetNumbered (presets, argv[3]));
        const auto fresh = documentFor ({});
        for (auto* child : document->getChildIterator())
        {
            const auto id = child->getStringAttribute ("id");
            const auto* original = fresh->getChildByAttribute ("id", id);
            const auto value = child->getStringAttribute ("value");
            if (original != nullptr && original->getStringAttribute ("value") == value)
                continue;
            // Choices and switches by their texts, as a host shows them.
            const auto* spec = findSpec (id);
            auto text = juce::String ((float) value.getDoubleValue());
            if (spec != nullptr && spec->kind == tamborel::ParameterKind::choice)
                text = tamborel::followModeNames()[value.getIntValue()];
            else if (spec != nullptr && spec->kind == tamborel::ParameterKind::toggle)
                text = value.getDoubleValue() > 0.5 ? "On" : "Off";
            std::printf ("%s=%s\n", id.toRawUTF8(), text.toRawUTF8());
        }
        return 0;
    }

    if (argc < 5)
        fail ("expected the table, the output folder, the expected count and the list header");
    const auto expectedCount = juce::String (argv[3]).getIntValue();
    if ((int) presets.size() != expectedCount)
        fail ("the table holds " + juce::String (presets.size()) + " presets, but the build counted " + juce::String (expectedCount)
              + " title lines (lines that start with neither a space nor a \"#\")");

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (mode);
    if (! folder.createDirectory())
        fail ("cannot create " + folder.getFullPathName());

    juce::String names;
    for (const auto& preset : presets)
    {
        writeDocument (*documentFor (preset), folder.getChildFile ("factoryPreset" + juce::String (preset.number)));
        names << preset.number << "-" << preset.title << "\n";
    }

    const auto namesFile = folder.getChildFile ("factoryPresetNames");
    namesFile.deleteFile();
    juce::FileOutputStream out (namesFile);
    if (! out.openedOk() || ! out.writeText (names, false, false, "\n"))
        fail ("cannot write " + namesFile.getFullPathName());
    writeListHeader (presets, juce::File::getCurrentWorkingDirectory().getChildFile (argv[4]));
    return 0;
}
