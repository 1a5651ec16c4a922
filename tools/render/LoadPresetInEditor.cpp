#include "LoadPresetInEditor.h"

#include "EditorInput.h"
#include "InputEvents.h"
#include "WindowCapture.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

namespace tamborel::render
{
namespace
{
/** The framework's native file chooser on Linux runs zenity (kdialog in a
    KDE session, or when zenity is missing), found on PATH, and takes what
    it prints as the chosen file. A stand-in of each, in a private
    folder put first on this process's PATH for as long as the object lives,
    leaves a mark that it was asked, and answers with the file once released,
    so that the window can be seen as it was before the answer. The chooser
    also moves the working directory to the folder it starts in; that is put
    back too. */
class ChooserStandIn
{
public:
    explicit ChooserStandIn (const juce::File& answer)
    {
        // mkdtemp makes the folder atomically and for this user alone, so no
        // one else can put a script of their own in it.
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("tamborel-render-chooser-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) == nullptr)
            return;
        folder = juce::File (juce::String (pattern));

        // It gives up when the folder goes (the render host ended), and
        // after a minute at most.
        const juce::String script = "#!/bin/sh\n"
                                    "folder=${0%/*} looks=0\n"
                                    ": > \"$folder/asked\"\n"
                                    "while [ -d \"$folder\" ] && [ ! -e \"$folder/release\" ] && [ $looks -lt 3000 ]; do\n"
                                    "    sleep 0.02; looks=$((looks + 1))\n"
                                    "done\n"
                                    "cat \"$folder/answer\"\n";
        // Written with plain line feeds: a carriage return would end up in the
        // script's interpreter name.
        auto written = folder.getChildFile ("answer").replaceWithText (answer.getFullPathName() + "\n", false, false, "\n");
        for (const auto* name : { "zenity", "kdialog" })
        {
            const auto standIn = folder.getChildFile (name);
            written = written && standIn.replaceWithText (script, false, false, "\n") && standIn.setExecutePermission (true);
        }
        if (! written)
            return;

        const auto* path = std::getenv ("PATH");
        previousPath = path != nullptr ? juce::String (path) : juce::String ("/usr/bin:/bin");
        ::setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
        previousDirectory = juce::File::getCurrentWorkingDirectory();
        inPlace = true;
    }

    ~ChooserStandIn()
    {
        if (inPlace)
        {
            ::setenv ("PATH", previousPath.toRawUTF8(), 1);
            previousDirectory.setAsCurrentWorkingDirectory();
        }
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    ChooserStandIn (const ChooserStandIn&) = delete;
    ChooserStandIn& operator= (const ChooserStandIn&) = delete;

    bool isInPlace() const noexcept { return inPlace; }
    bool wasAsked() const { return folder.getChildFile ("asked").existsAsFile(); }
    bool release() const { return folder.getChildFile ("release").create().wasOk(); }

private:
    juce::File folder, previousDirectory;
    juce::String previousPath;
    bool inPlace = false;
};

std::optional<unsigned long> windowShownSince (const std::vector<unsigned long>& before)
{
    for (const auto window : x11::shownTopLevelWindows())
        if (std::find (before.begin(), before.end(), window) == before.end())
            return window;
    return std::nullopt;
}

bool isShown (unsigned long window)
{
    const auto shown = x11::shownTopLevelWindows();
    return std::find (shown.begin(), shown.end(), window) != shown.end();
}

/** The burger menu, opened with a click, once it is shown and holds the
    keyboard focus (or, on a server that will not tell, shown at the
    deadline); nothing when it never showed. */
std::optional<unsigned long> openBurgerMenu (juce::AudioProcessorEditor& editor, juce::String& error)
{
    const auto before = x11::shownTopLevelWindows();
    if (! clickInEditor (editor, centreOf (EditorLayout::burgerMenuButton, editor), error))
        return std::nullopt;
    std::optional<unsigned long> menu;
    if (! runMessageLoopUntil ([&] { return (menu = windowShownSince (before)).has_value(); }))
        return std::nullopt;
    runMessageLoopUntil ([&] { return ! isShown (*menu) || x11::holdsInputFocus (*menu); });
    return menu;
}

/** "Load Preset" is the menu's third row a user can pick (after "Reset" and
    "Save Preset"; separators are passed over). The open menu's window holds
    the keyboard focus, so the arrow keys and Return reach it as a user's do,
    in the order they were pressed. */
bool pickLoadPreset (juce::String& error)
{
    constexpr int rowsDown = 3;
    for (int row = 0; row < rowsDown; ++row)
    {
        if (! x11::pressKey ("Down"))
        {
            error = "could not press the arrow keys (the X server needs the XTEST extension)";
            return false;
        }
    }
    x11::pressKey ("Return");
    return true;
}

/** The plain values a preset file names, by parameter ID; nothing when the
    file is no parameter document. */
std::optional<std::map<juce::String, juce::String>> valuesInPresetFile (const juce::File& file)
{
    constexpr juce::int64 largestDocumentBytes = 4 * 1024 * 1024;
    if (! file.existsAsFile() || file.getSize() > largestDocumentBytes)
        return std::nullopt;
    const auto document = juce::parseXML (file);
    if (document == nullptr || ! document->hasTagName ("PARAMETERS"))
        return std::nullopt;

    std::map<juce::String, juce::String> values;
    for (const auto* param : document->getChildWithTagNameIterator ("PARAM"))
        if (param->hasAttribute ("id") && param->hasAttribute ("value"))
            values[param->getStringAttribute ("id")] = param->getStringAttribute ("value");
    return values;
}

bool holdsValue (const juce::AudioProcessorParameter& parameter, const juce::String& id, const juce::String& plainValue)
{
    float expected = 0.0f;
    juce::String note;
    if (PluginSession::normalisedValueFor (parameter, id, plainValue, expected, note).isNotEmpty())
        return false;
    // A switch or choice matches within half a step; a number within what
    // its text conversion keeps.
    const auto steps = parameter.getNumSteps();
    const auto tolerance = steps >= 2 && steps <= 1024 ? 0.5f / (float) (steps - 1) : 1.0e-3f;
    return std::abs (parameter.getValue() - expected) <= tolerance;
}
} // namespace

// A load marks the settings as coming from no factory preset, so a file's
// factory preset number is not one it keeps.
bool parametersHold (PluginSession& session, const std::map<juce::String, juce::String>& values)
{
    session.flushParameters();
    for (const auto& [id, value] : values)
    {
        if (id == "currentPresetIndex")
            continue;
        if (const auto* parameter = session.findParameter (id); parameter != nullptr && ! holdsValue (*parameter, id, value))
            return false;
    }
    return true;
}

namespace
{
std::vector<float> currentValues (PluginSession& session)
{
    session.flushParameters();
    std::vector<float> values;
    for (const auto* parameter : session.getInstance().getParameters())
        values.push_back (parameter->getValue());
    return values;
}
} // namespace

bool loadPresetInEditor (PluginSession& session, juce::AudioProcessorEditor& editor, const juce::File& file, juce::String& outcome,
                         juce::String& error)
{
    const ChooserStandIn chooser (file);
    if (! chooser.isInPlace())
    {
        error = "could not set up the answer to the editor's file chooser in the temporary folder";
        return false;
    }

    const auto before = currentValues (session);

    // A menu closes at once when its application seems to lose the focus as
    // the menu's window maps, which a bare X server can make happen, and the
    // keys then reach no menu; a user tries again, and so does this.
    constexpr int attempts = 5;
    for (int attempt = 0; attempt < attempts && ! chooser.wasAsked(); ++attempt)
    {
        if (! openBurgerMenu (editor, error))
        {
            if (error.isNotEmpty())
                return false;
            continue;
        }
        if (! pickLoadPreset (error))
            return false;
        runMessageLoopUntil ([&] { return chooser.wasAsked(); });
    }
    if (! chooser.wasAsked())
    {
        error = "the editor's \"Load Preset\" never asked for a file";
        return false;
    }

    // The window with the menu gone and the chooser open, then the answer:
    // the framework reads it on a timer, and the editor acts on it in a
    // posted call, which shows on the window (the file's name, or a message
    // why it did not load). A slow machine may take longer still to hand the
    // new values to the host's side.
    const auto answer = [&]
    {
        const auto released = chooser.release();
        if (! released)
            error = "could not answer the editor's file chooser";
        return released;
    };
    if (! seeChangeAfter (windowOf (editor), answer, "the editor never showed what it did with " + file.getFullPathName(), error))
        return false;
    const auto values = valuesInPresetFile (file);
    if (values && runMessageLoopUntil ([&] { return parametersHold (session, *values); }))
    {
        outcome = "loaded " + file.getFullPathName() + ": the plug-in now holds its settings";
        return true;
    }
    if (currentValues (session) == before)
    {
        outcome = file.getFullPathName() + " was not loaded: the settings are unchanged";
        return true;
    }
    error = "the settings changed, but not to the values in " + file.getFullPathName();
    return false;
}
} // namespace tamborel::render
