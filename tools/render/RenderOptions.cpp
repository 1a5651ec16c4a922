/*
 * Turns the command line into a RenderOptions and supplies the usage text. parseOptions walks the
 * arguments once from left to right, storing each recognised option and stopping at the first
 * error, and only then checks the options against each other. The outcome travels in one
 * ParsedOptions, whose empty error text means success, so each helper reports by filling that text
 * or returning nothing. No file is opened here: paths are only resolved, and settings stay as text
 * until the plug-in is loaded and can convert them.
 */
#include "RenderOptions.h"

#include "ModulePopupShot.h"

namespace tamborel::render
{
namespace
{
/** A whole number or a decimal, nothing else (no trailing garbage, no "nan"). */
std::optional<double> parseNumber (const juce::String& text)
{
    const auto trimmed = text.trim();
    // The character filter runs before strtod because strtod alone would also take "nan", "inf"
    // and hexadecimal such as "0x10". Empty text is turned away here too.
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789+-.eE"))
        return std::nullopt;
    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const auto value = std::strtod (utf8.c_str(), &end);
    // strtod stops at the first character it cannot use, so the end pointer must reach the end of
    // the text: "12-3" passes the filter but stops after 12 and is refused. "1e999" is read to its
    // end but overflows to infinity, which the finite test catches.
    if (end != utf8.c_str() + utf8.size() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// Resolves a path as typed against the working directory. An absolute path comes back unchanged,
// because getChildFile ignores the parent for those; building a juce::File straight from a
// relative path is not allowed.
juce::File fileArgument (const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}
} // namespace

juce::String usageText()
{
    // The --preset line is built at run time, so its left part is padded to 25 characters, the
    // column where the other descriptions start. The parentheses keep the padding to that one
    // piece instead of the whole text.
    return "usage: tamborel-render --plugin <Tamborel.vst3|Tamborel.lv2> [options] [id=value ...]\n"
           "\n"
           "Loads the plug-in as a host would and renders audio through it.\n"
           "\n"
           "  --plugin <path>        the VST3 bundle (.vst3) or LV2 bundle (.lv2) to load\n"
           "  --input <file.wav>     audio to process; without it a built-in demo loop (drums and a chord)\n"
           "  --output <file.wav>    where to write the result (32-bit float WAV unless --bits says otherwise)\n"
           "  --state <file>         restore a state saved by --save-state before anything else is set\n"
           "  --save-state <file>    write the plug-in's state after the settings are applied\n"
           "  --list-parameters      print every parameter: number (from 0, in the plug-in's own order), the ID\n"
           "                         that id=value takes, name, plain value and the host's own ID\n"
           "  --screenshot <file.png>  open the plug-in's own editor (needs an X display) and write a picture of it\n"
           "  --size <W>x<H>         editor size for --screenshot, e.g. 1600x1200 (default: the editor's own)\n"
           "  --page <1..8>          the editor page to show: the same as pageNum=<n>\n"
           // The range is the factory preset table's, however many it holds.
           + ("  --preset <1.." + juce::String (numFactoryPresets) + ">").paddedRight (' ', 25)
           + "for --screenshot: apply that factory preset with the editor's preset bar\n"
           "  --load-preset <file>   for --screenshot: load a preset file (.tmbp) through the editor's menu,\n"
           "                         \"Load Preset\", and print whether the plug-in took its settings\n"
           "  --freeze               for --screenshot: switch freeze on with the editor's freeze button\n"
           "  --hover <parameter ID> for --screenshot: rest the pointer on that control so its value label shows\n"
           "  --module <0..23>       for --screenshot: show that module's page and open its popup through its gear\n"
           "  --describe \"<text>\"    for --screenshot: type the text into the description popup (AI GEN), press\n"
           "                         Generate, wait for the result and print the parameters that changed\n"
           "  --tempo <bpm>          host tempo (default 120)\n"
           "  --seconds <s>          length to render (default: the input's length, or 8 s of demo loop)\n"
           "  --block-size <n>       samples per processing block (default 512)\n"
           "  --sample-rate <hz>     rate of the demo loop (default 48000; an input file keeps its own rate)\n"
           "  --bits <16|24|32>      output sample format (default 32, float)\n"
           "  --no-play-head         give the plug-in no play head at all, as some offline hosts do\n"
           "  --stopped              the play head reports a stopped transport\n"
           "  --version              print the version of this build of Tamborel (the one its plug-ins\n"
           "                         report) and exit\n"
           "  id=value               set a parameter by its ID (or display name) to a plain value,\n"
           "                         e.g. mix=50 input=-6 gateFollow=Refresh\n";
}

// Options may come in any order. Giving a single-valued option twice keeps the last value, while
// id=value settings and --page add up in the order written. When the error is not empty, the
// options are only partly filled and must not be used for a run.
ParsedOptions parseOptions (const juce::StringArray& arguments)
{
    ParsedOptions parsed;
    auto& options = parsed.options;
    // The plug-in path is a plain File and not an optional, so this flag records whether --plugin
    // was given.
    bool hasPlugin = false;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        // Takes the following argument whatever it looks like, so a negative number or a name
        // starting with "-" can be a value. The index moves on with it, which keeps the loop from
        // reading the value again as an option.
        const auto takeValue = [&]() -> std::optional<juce::String> {
            if (i + 1 >= arguments.size())
            {
                parsed.error = argument + " needs a value";
                return std::nullopt;
            }
            return arguments[++i];
        };
        // Both limits are included. On failure the error is already set, so callers only need to
        // skip their own work. The message can still name the option after the index has moved,
        // since `argument` stays bound to the option's own text.
        const auto takeNumber = [&] (double lowest, double highest) -> std::optional<double> {
            const auto text = takeValue();
            if (! text)
                return std::nullopt;
            const auto value = parseNumber (*text);
            if (! value || *value < lowest || *value > highest)
            {
                parsed.error = argument + " needs a number from " + juce::String (lowest) + " to " + juce::String (highest)
                               + ", not \"" + *text + "\"";
                return std::nullopt;
            }
            return value;
        };

        // Names are compared exactly, including case. The test for a leading "-" comes after all
        // known options and before the one for "=", so "--mix=50" is an unknown option, while
        // "input=-6" is a setting.
        if (argument == "--help" || argument == "-h")
            options.showHelp = true;
        else if (argument == "--version")
            options.showVersion = true;
        else if (argument == "--plugin")
        {
            if (const auto text = takeValue())
            {
                options.plugin = fileArgument (*text);
                hasPlugin = true;
            }
        }
        else if (argument == "--input")
        {
            if (const auto text = takeValue())
                options.input = fileArgument (*text);
        }
        else if (argument == "--output" || argument == "-o")
        {
            if (const auto text = takeValue())
                options.output = fileArgument (*text);
        }
        else if (argument == "--state")
        {
            if (const auto text = takeValue())
                options.stateToLoad = fileArgument (*text);
        }
        else if (argument == "--save-state")
        {
            if (const auto text = takeValue())
                options.stateToSave = fileArgument (*text);
        }
        else if (argument == "--list-parameters")
            options.listParameters = true;
        else if (argument == "--screenshot")
        {
            if (const auto text = takeValue())
                options.screenshot = fileArgument (*text);
        }
        else if (argument == "--describe")
        {
            if (const auto text = takeValue())
            {
                options.gestures.description = *text;
                // The check sees all gestures gathered so far, not just this one. Overwriting the
                // error loses nothing, because the loop would have returned already had an earlier
                // argument failed.
                parsed.error = checkGestures (options.gestures);
            }
        }
        else if (argument == "--size")
        {
            if (const auto text = takeValue())
            {
                const auto width = parseNumber (text->upToFirstOccurrenceOf ("x", false, true));
                const auto height = parseNumber (text->fromFirstOccurrenceOf ("x", false, true));
                // Without an "x" the second part is empty and gives no height, so "1600" fails, as
                // does "1600x". In "1x2x3" the split is at the first "x", leaving "2x3", which is
                // not a number. Each side must be a whole number from 1 to 8192, so the casts
                // below lose nothing.
                if (! text->containsIgnoreCase ("x") || ! width || ! height || *width < 1 || *height < 1 || *width > 8192
                    || *height > 8192 || *width != std::floor (*width) || *height != std::floor (*height))
                    parsed.error = "--size needs <width>x<height> in whole pixels, not \"" + *text + "\"";
                else
                    options.editorSize = juce::Point<int> ((int) *width, (int) *height);
            }
        }
        else if (argument == "--page")
        {
            if (const auto value = takeNumber (1.0, 8.0))
            {
                if (*value != std::floor (*value))
                    parsed.error = "--page needs a whole number from 1 to 8";
                // The page becomes an ordinary parameter setting, kept in its place among the
                // others. Since settings are applied in order, "--page 2 pageNum=5" ends on 5.
                options.settings.emplace_back ("pageNum", juce::String ((int) *value));
            }
        }
        else if (argument == "--preset")
        {
            if (const auto value = takeNumber (1.0, (double) numFactoryPresets))
            {
                if (*value != std::floor (*value))
                    parsed.error = "--preset needs a whole number";
                options.gestures.preset = (int) *value;
            }
        }
        else if (argument == "--load-preset")
        {
            if (const auto text = takeValue())
            {
                options.gestures.presetFile = fileArgument (*text);
                parsed.error = checkGestures (options.gestures);
            }
        }
        else if (argument == "--freeze")
            options.gestures.freeze = true;
        else if (argument == "--hover")
        {
            if (const auto text = takeValue())
            {
                options.gestures.hoverParameter = text->trim();
                parsed.error = checkGestures (options.gestures);
            }
        }
        else if (argument == "--module")
        {
            // If no module index comes back, the gesture stays unset and checkGestures is not
            // called, so it cannot clear an error reported by parseModuleIndex.
            if (const auto text = takeValue())
                if (const auto module = parseModuleIndex (*text, parsed.error))
                {
                    options.gestures.module = *module;
                    parsed.error = checkGestures (options.gestures);
                }
        }
        else if (argument == "--tempo")
        {
            if (const auto value = takeNumber (1.0, 999.0))
                options.tempo = *value;
        }
        else if (argument == "--seconds")
        {
            // Zero is accepted. Leaving the option out is different from any number: the optional
            // stays empty, and the length then follows the input file or the demo loop's default.
            if (const auto value = takeNumber (0.0, 3600.0))
                options.seconds = *value;
        }
        else if (argument == "--block-size")
        {
            if (const auto value = takeNumber (1.0, 65536.0))
            {
                if (*value != std::floor (*value))
                    parsed.error = "--block-size needs a whole number";
                options.blockSize = (int) *value;
            }
        }
        else if (argument == "--sample-rate")
        {
            // Stored as an optional without a default, so that the checks after the loop can tell
            // a rate the user asked for from none at all.
            if (const auto value = takeNumber (8000.0, 768000.0))
                options.sampleRate = *value;
        }
        else if (argument == "--bits")
        {
            if (const auto value = takeNumber (16.0, 32.0))
            {
                // The range alone would let through values such as 20, so the three formats are
                // tested one by one.
                if (*value != 16.0 && *value != 24.0 && *value != 32.0)
                    parsed.error = "--bits must be 16, 24 or 32";
                options.bitsPerSample = (int) *value;
            }
        }
        else if (argument == "--no-play-head")
            options.withPlayHead = false;
        else if (argument == "--stopped")
            options.playing = false;
        else if (argument.startsWith ("-"))
            parsed.error = "unknown option " + argument;
        else if (argument.containsChar ('='))
        {
            // Only the first "=" separates, so "name=a=b" gives the ID "name" and the value "a=b".
            // Whether the ID exists is not known here; that shows when the setting is applied to
            // the loaded plug-in.
            const auto id = argument.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto value = argument.fromFirstOccurrenceOf ("=", false, false).trim();
            if (id.isEmpty() || value.isEmpty())
                parsed.error = "a setting needs the form id=value, not \"" + argument + "\"";
            else
                options.settings.emplace_back (id, value);
        }
        else
            parsed.error = "unexpected argument \"" + argument + "\" (settings are written id=value)";

        // Leaving at the first error keeps its message from being replaced by a later one. It also
        // makes it harmless that some branches store a value after refusing it: "--page 2.5" adds
        // page 2 to the settings, but the error comes back with it.
        if (! parsed.ok())
            return parsed;
    }

    // Help and version need no plug-in and no output, so they skip the checks below; otherwise
    // "--help" alone would be refused for lack of --plugin.
    if (options.showHelp || options.showVersion)
        return parsed;

    // These checks wait until everything is read, so the order of options does not matter: "--size
    // 800x600 --screenshot a.png" is as good as the reverse. At least one result must be asked
    // for; --state by itself only prepares the plug-in and does not count. Only the first failing
    // check is reported.
    if (! hasPlugin)
        parsed.error = "no plug-in given (--plugin <path>)";
    else if (! options.output && ! options.stateToSave && ! options.listParameters && ! options.screenshot)
        parsed.error = "nothing to do: give --output, --save-state, --list-parameters or --screenshot";
    else if (options.editorSize && ! options.screenshot)
        parsed.error = "--size applies to --screenshot only";
    else if (options.gestures.any() && ! options.screenshot)
        parsed.error = "--preset, --load-preset, --freeze, --hover, --module and --describe apply to --screenshot only";
    else if (options.input && options.sampleRate)
        parsed.error = "--sample-rate applies to the demo loop only; an input file keeps its own rate";
    else if (! options.withPlayHead && ! options.playing)
        parsed.error = "--stopped needs a play head (it cannot go with --no-play-head)";

    return parsed;
}
} // namespace tamborel::render
