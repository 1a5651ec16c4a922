// Corrects the LV2 description (dsp.ttl and ui.ttl) that JUCE's
// juce_lv2_helper writes into the bundle after the LV2 target links.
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
// bundle. They are written here as given: the address as a mailto: URI
// (given with or without that prefix), and either left out when it is not set.
//
// Version and licence: the release's revision becomes the build's own version,
// commit and all (cmake/TamborelVersion.cmake), as JUCE writes the project's
// fixed version; lv2:minorVersion and lv2:microVersion stay as JUCE derives
// them from the project's version, as they are numbers hosts compare. The
// plug-in gets its licence (doap:license, the exact SPDX name).
//
// What the LV2 validator (lv2_validate) finds in JUCE's text, where mending
// it changes nothing a host reads:
//   - the plug-in is also typed doap:Project, the subject its doap:maintainer
//     and doap:release are defined on;
//   - the state property of the default program's preset (<...:Program>,
//     which the wrapper reads back) gets a definition and a label;
//   - the UI's description no longer lists ui:noUserResize as extension data
//     (it is a feature, and this editor is resizable: a host that believes it
//     keeps the window at one size), nor opts:interface as an optional
//     feature (it is extension data, and is listed there too).
// Left as JUCE writes it: lv2:portProperty lv2:enumeration and lv2:toggled on
// the switches and choices, which the validator wants on ports only, while
// hosts read them on parameters too, to offer a menu or a switch.
//
// Anything that does not look as expected (a parameter the layout has a menu
// for but the file has none, different labels, no single maintainer) fails
// the build rather than leaving a wrong description behind. Running it again
// on a corrected bundle changes nothing more.
//
// usage: correct_lv2_description <bundle.lv2> [--email=<address>] [--homepage=<web page>]
//                                [--version-file=<file holding the version>]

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

/** Where `key` stands in `text`, which must hold it exactly once; the build
    fails with "no single <what>" otherwise. */
int indexOfOnly (const juce::String& text, const juce::String& key, const juce::String& what)
{
    const auto at = text.indexOf (key);
    if (at < 0 || text.indexOf (at + 1, key) >= 0)
        fail ("no single " + what);
    return at;
}

/** Replaces the scale points of one parameter's block; returns the new text. */
juce::String withPlainScalePoints (const juce::String& ttl, const juce::String& parameterID, const std::vector<ScalePoint>& points)
{
    const auto iri = juce::URL::addEscapeChars (parameterID, true);
    const auto header = "\nplug:" + iri + "\n\ta lv2:Parameter ;";
    const auto blockStart = indexOfOnly (ttl, header, "description of the parameter " + parameterID);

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

/** The address alone, whether it was given as one or as a mailto: URI (whose
    scheme, like any URI's, may be written in either case). */
juce::String bareAddress (const juce::String& email)
{
    const juce::String scheme ("mailto:");
    return email.startsWithIgnoreCase (scheme) ? email.substring (scheme.length()) : email;
}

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

    const auto name = indexOfOnly (text, "\t\tfoaf:name \"", "maintainer (foaf:name) in the description");
    const auto afterName = text.indexOfChar (name, '\n') + 1;

    juce::String lines;
    if (contact.homepage.isNotEmpty())
        lines << "\t\tfoaf:homepage <" << contact.homepage << "> ;\n";
    if (const auto address = bareAddress (contact.email); address.isNotEmpty())
        lines << "\t\tfoaf:mbox <mailto:" << address << "> ;\n";
    return text.substring (0, afterName) + lines + text.substring (afterName);
}

/** `text` with `from` replaced by `to` at its one place; `to` already there
    (a corrected file) leaves it as it is. */
juce::String replacedOnce (const juce::String& text, const juce::String& from, const juce::String& to, const juce::String& what)
{
    const auto count = [&text] (const juce::String& key) {
        int found = 0;
        for (auto at = text.indexOf (key); at >= 0; at = text.indexOf (at + 1, key))
            ++found;
        return found;
    };
    if (count (to) == 1 && count (from) == 0)
        return text;
    if (count (from) != 1)
        fail ("no single " + what + " (\"" + from.trim() + "\") in the description");
    return text.replace (from, to);
}

juce::String withProjectLicenceAndRevision (juce::String ttl, const std::optional<juce::String>& version)
{
    ttl = replacedOnce (ttl, "\n\ta lv2:Plugin ;\n", "\n\ta lv2:Plugin , doap:Project ;\n", "plug-in type");

    ttl = withoutLinesHolding (ttl, "\tdoap:license <");
    const auto description = indexOfOnly (ttl, "\n\tdoap:description \"", "doap:description of the plug-in in the description");
    const auto afterDescription = ttl.indexOfChar (description + 1, '\n') + 1;
    ttl = ttl.substring (0, afterDescription) + "\tdoap:license <http://spdx.org/licenses/GPL-3.0-or-later.html> ;\n"
          + ttl.substring (afterDescription);

    if (version)
    {
        const juce::String revisionKey ("\t\tdoap:revision \"");
        const auto revision = indexOfOnly (ttl, revisionKey, "doap:revision in the description");
        const auto valueStart = revision + revisionKey.length();
        const auto valueEnd = ttl.indexOfChar (valueStart, '"');
        ttl = ttl.substring (0, valueStart) + *version + ttl.substring (valueEnd);
    }

    // The preset of the default program sets this property (the wrapper reads
    // the program back from it).
    const juce::String programDefinition ("\nplug:Program\n"
                                          "\ta rdf:Property ;\n"
                                          "\trdfs:label \"Program\" ;\n"
                                          "\trdfs:comment \"The number of the plug-in's program a preset selects, from 0.\" .\n");
    if (! ttl.contains (programDefinition))
        ttl << programDefinition;
    return ttl;
}

/** The UI description with `object` taken out of the list of `predicate`,
    as JUCE writes such a list: the predicate on a line of its own, then one
    object a line, separated by " ," and ended by " ;" or " .". */
juce::String withoutListed (const juce::String& ttl, const juce::String& predicate, const juce::String& object)
{
    const auto head = "\t" + predicate + "\n";
    const auto start = indexOfOnly (ttl, head, predicate + " list in the UI's description");

    const auto listStart = start + head.length();
    juce::StringArray objects;
    auto lineStart = listStart;
    juce::String ending;
    while (ending.isEmpty())
    {
        const auto lineEnd = ttl.indexOfChar (lineStart, '\n');
        if (lineEnd < 0)
            fail ("the " + predicate + " list of the UI's description does not end");
        const auto line = ttl.substring (lineStart, lineEnd).trim();
        if (line.endsWith (" ;") || line.endsWith (" ."))
            ending = line.getLastCharacters (2);
        else if (! line.endsWith (" ,"))
            fail ("unexpected line in the " + predicate + " list of the UI's description: " + line);
        objects.add (line.dropLastCharacters (2));
        lineStart = lineEnd + 1;
    }

    objects.removeString (object);
    if (objects.isEmpty())
        fail (predicate + " would be left empty in the UI's description");
    return ttl.substring (0, listStart) + "\t\t" + objects.joinIntoString (" ,\n\t\t") + ending + "\n" + ttl.substring (lineStart);
}

juce::String correctedUi (juce::String ttl)
{
    // (An editor of one size would have ui:noUserResize among the features,
    // where it stays.)
    ttl = withoutListed (ttl, "lv2:extensionData", "ui:noUserResize");
    ttl = withoutListed (ttl, "lv2:optionalFeature", "opts:interface");
    return ttl;
}

juce::String corrected (juce::String ttl, const MaintainerContact& contact, const std::optional<juce::String>& version)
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

    return withProjectLicenceAndRevision (withMaintainerContact (ttl, contact), version);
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
    std::fprintf (stderr, "usage: %s <bundle.lv2> [--email=<address>] [--homepage=<web page>] [--version-file=<file>]\n", program);
    std::exit (2);
}

/** Writes `text` over `file` unless it already holds it. */
void rewrite (const juce::File& file, const juce::String& original, const juce::String& text)
{
    if (text == original)
        return;
    juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithText (text, false, false, "\n") || ! temporary.overwriteTargetFileWithTemporary())
        fail ("cannot write " + file.getFullPathName());
}

juce::String contentOf (const juce::File& file)
{
    if (! file.existsAsFile())
        fail ("cannot read " + file.getFullPathName());
    return file.loadFileAsString();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        usage (argv[0]);
    MaintainerContact contact;
    std::optional<juce::String> versionFile;
    for (int i = 2; i < argc; ++i)
    {
        if (const auto email = optionValue (argv[i], "email"))
            contact.email = *email;
        else if (const auto homepage = optionValue (argv[i], "homepage"))
            contact.homepage = *homepage;
        else if (juce::String (argv[i]).startsWith ("--version-file="))
            versionFile = juce::String (argv[i]).fromFirstOccurrenceOf ("=", false, false);
        else
            usage (argv[0]);
    }

    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    std::optional<juce::String> version;
    if (versionFile)
    {
        version = contentOf (juce::File::getCurrentWorkingDirectory().getChildFile (*versionFile)).trim();
        // Written inside a quoted literal.
        if (version->isEmpty() || version->containsAnyOf ("\"\\\n\t "))
            fail ("the version \"" + *version + "\" cannot be written into the description");
    }

    const auto dsp = bundle.getChildFile ("dsp.ttl");
    const auto dspText = contentOf (dsp);
    rewrite (dsp, dspText, corrected (dspText, contact, version));

    const auto ui = bundle.getChildFile ("ui.ttl");
    const auto uiText = contentOf (ui);
    rewrite (ui, uiText, correctedUi (uiText));
    return 0;
}
