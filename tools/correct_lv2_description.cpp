// Corrects the LV2 description (dsp.ttl) that JUCE's juce_lv2_helper writes
// after the LV2 target links.
//
// Scale points: the helper writes the menu entries of a switch or choice at
// normalised positions (index / largest index), while the parameter's range
// and the values the wrapper takes from a host are plain values. For a choice
// of three entries on 0..2 the host would offer 0, 0.5 and 1, and picking the
// third entry would select the second. Every scale point is rewritten here
// with the plain value the plug-in gives that entry, taken from the real
// parameter layout, so a host's menu and the plug-in agree.
//
// Maintainer contact: JUCE writes the build's support address and page as they
// are, so an unset one becomes an empty IRI (`foaf:homepage <>`), which reads
// as the description file itself, and a bare address as a file next to the
// bundle. They are written here as given: the address as a mailto: URI, and
// either left out when it is not set.
//
// Anything that does not look as expected (a parameter the layout has a menu
// for but the file has none, different labels, no single maintainer) fails
// the build rather than leaving a wrong description behind.
//
// usage: correct_lv2_description <dsp.ttl> [--email=<address>] [--homepage=<web page>]

#include "LayoutHost.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{
[[noreturn]] void fail (const juce::String& message)
{
    std::fprintf (stderr, "correct_lv2_description: %s\n", message.toRawUTF8());
    std::exit (1);
}

struct ScalePoint
{
    juce::String label;
    float plainValue;
};

/** The menu entries JUCE writes for a parameter: switches and choices with
    fewer than 1000 steps, at each step from the lowest to the highest. */
std::vector<ScalePoint> scalePointsOf (const juce::RangedAudioParameter& parameter)
{
    constexpr auto juceStepLimit = 1000;
    const auto numSteps = parameter.getNumSteps();
    if (! parameter.isDiscrete() || numSteps < 2 || numSteps >= juceStepLimit)
        return {};

    std::vector<ScalePoint> points;
    for (int step = 0; step < numSteps; ++step)
    {
        const auto normalised = (float) step / (float) (numSteps - 1);
        points.push_back ({ parameter.getText (normalised, 1024), parameter.convertFrom0to1 (normalised) });
    }
    return points;
}

juce::String scalePointList (const std::vector<ScalePoint>& points)
{
    juce::String text ("\tlv2:scalePoint ");
    for (size_t i = 0; i < points.size(); ++i)
        text << (i != 0 ? ", " : "") << "[\n"
             << "\t\trdfs:label \"" << points[i].label << "\" ;\n"
             << "\t\trdf:value " << juce::String (points[i].plainValue) << " ;\n"
             << "\t]";
    return text;
}

juce::StringArray labelsIn (const juce::String& section)
{
    juce::StringArray labels;
    for (auto rest = section; rest.contains ("rdfs:label \"");)
    {
        rest = rest.fromFirstOccurrenceOf ("rdfs:label \"", false, false);
        labels.add (rest.upToFirstOccurrenceOf ("\"", false, false));
    }
    return labels;
}

/** Replaces the scale points of one parameter's block; returns the new text. */
juce::String withPlainScalePoints (const juce::String& ttl, const juce::String& parameterID, const std::vector<ScalePoint>& points)
{
    const auto iri = juce::URL::addEscapeChars (parameterID, true);
    const auto header = "\nplug:" + iri + "\n\ta lv2:Parameter ;";
    const auto blockStart = ttl.indexOf (header);
    if (blockStart < 0 || ttl.indexOf (blockStart + 1, header) >= 0)
        fail ("no single description of the parameter " + parameterID);

    const auto blockEnd = ttl.indexOf (blockStart, " .\n");
    const auto pointsStart = ttl.indexOf (blockStart, "\tlv2:scalePoint ");
    if (blockEnd < 0 || pointsStart < 0 || pointsStart > blockEnd)
        fail (parameterID + " has no menu entries in the description");

    juce::StringArray expected;
    for (const auto& point : points)
        expected.add (point.label);
    const auto written = labelsIn (ttl.substring (pointsStart, blockEnd));
    if (written != expected)
        fail (parameterID + " lists " + written.joinIntoString (", ") + " where the plug-in has " + expected.joinIntoString (", "));

    return ttl.substring (0, pointsStart) + scalePointList (points) + ttl.substring (blockEnd);
}

struct MaintainerContact
{
    juce::String email, homepage;
};

/** The text without every line that holds `key`. */
juce::String withoutLinesHolding (juce::String text, const juce::String& key)
{
    for (auto at = text.indexOf (key); at >= 0; at = text.indexOf (key))
    {
        const auto lineStart = text.substring (0, at).lastIndexOfChar ('\n') + 1;
        const auto lineEnd = text.indexOfChar (at, '\n');
        text = text.substring (0, lineStart) + (lineEnd < 0 ? juce::String() : text.substring (lineEnd + 1));
    }
    return text;
}

/** The maintainer's homepage and mailbox as the contact says, after the name:
    whatever stood there before (JUCE's, or this tool's last run) goes. */
juce::String withMaintainerContact (const juce::String& ttl, const MaintainerContact& contact)
{
    auto text = withoutLinesHolding (withoutLinesHolding (ttl, "\tfoaf:homepage <"), "\tfoaf:mbox <");

    const juce::String nameKey ("\t\tfoaf:name \"");
    const auto name = text.indexOf (nameKey);
    if (name < 0 || text.indexOf (name + 1, nameKey) >= 0)
        fail ("no single maintainer (foaf:name) in the description");
    const auto afterName = text.indexOfChar (name, '\n') + 1;

    juce::String lines;
    if (contact.homepage.isNotEmpty())
        lines << "\t\tfoaf:homepage <" << contact.homepage << "> ;\n";
    if (contact.email.isNotEmpty())
        lines << "\t\tfoaf:mbox <" << (contact.email.startsWith ("mailto:") ? "" : "mailto:") << contact.email << "> ;\n";
    return text.substring (0, afterName) + lines + text.substring (afterName);
}

juce::String corrected (juce::String ttl, const MaintainerContact& contact)
{
    tamborel::tools::LayoutHost host;
    int parametersWithMenus = 0;
    for (auto* parameter : host.getParameters())
    {
        const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            fail ("a parameter without a range");
        const auto points = scalePointsOf (*ranged);
        if (points.empty())
            continue;
        ttl = withPlainScalePoints (ttl, ranged->getParameterID(), points);
        ++parametersWithMenus;
    }

    const juce::String menuKey ("\tlv2:scalePoint ");
    const auto menusInFile = (ttl.length() - ttl.replace (menuKey, "").length()) / menuKey.length();
    if (menusInFile != parametersWithMenus)
        fail ("the description has menu entries for parameters the plug-in has no menu for");

    return withMaintainerContact (ttl, contact);
}

/** The value of `--<name>=<value>`, or nothing when the argument is another. */
std::optional<juce::String> optionValue (const juce::String& argument, const juce::String& name)
{
    const auto prefix = "--" + name + "=";
    if (! argument.startsWith (prefix))
        return std::nullopt;
    const auto value = argument.substring (prefix.length());
    // Written between angle brackets as an IRI.
    if (value.containsAnyOf (" \t\n<>\"{}|\\^`"))
        fail (name + " \"" + value + "\" cannot be an IRI");
    return value;
}

[[noreturn]] void usage (const char* program)
{
    std::fprintf (stderr, "usage: %s <dsp.ttl> [--email=<address>] [--homepage=<web page>]\n", program);
    std::exit (2);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        usage (argv[0]);
    MaintainerContact contact;
    for (int i = 2; i < argc; ++i)
    {
        if (const auto email = optionValue (argv[i], "email"))
            contact.email = *email;
        else if (const auto homepage = optionValue (argv[i], "homepage"))
            contact.homepage = *homepage;
        else
            usage (argv[0]);
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! file.existsAsFile())
        fail ("cannot read " + file.getFullPathName());

    const auto original = file.loadFileAsString();
    const auto result = corrected (original, contact);
    if (result == original)
        return 0;

    juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithText (result, false, false, "\n") || ! temporary.overwriteTargetFileWithTemporary())
        fail ("cannot write " + file.getFullPathName());
    return 0;
}
