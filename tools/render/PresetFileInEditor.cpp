#include "PresetFileInEditor.h"

#include "EditorInput.h"
#include "InputEvents.h"
#include "editor/PresetFileResult.h"

#include <cstdlib>

namespace tamborel::render
{
namespace
{
constexpr int chooserTimeoutMs = 10000;
constexpr int pollMs = 50;
// The framework's chooser looks at its program every 100 ms, then the editor
// acts on the answer in a posted call.
constexpr int answerHandledMs = 400;
// Walking the burger menu from its top: Reset, Save Preset, Load Preset.
constexpr int loadPresetItemRow = 3;
constexpr auto presetIndexID = "currentPresetIndex";
// No factory preset has this index, so the editor's list is not changed by it.
constexpr auto unusedPresetIndex = "999";

juce::String shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}

/** A directory with a program named as the desktop's file chooser, which
    answers with one file and leaves a mark when it was asked. */
struct ChooserStandIn
{
    explicit ChooserStandIn (const juce::File& answer)
    {
        folder.createDirectory();
        const auto program = folder.getChildFile ("zenity");
        program.replaceWithText ("#!/bin/sh\n: > " + shellQuoted (asked.getFullPathName()) + "\nprintf '%s\\n' "
                                 + shellQuoted (answer.getFullPathName()) + "\n");
        program.setExecutePermission (true);

        const auto* path = std::getenv ("PATH");
        previousPath = path != nullptr ? path : "";
        setenv ("PATH", (folder.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~ChooserStandIn()
    {
        setenv ("PATH", previousPath.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

    bool wasAsked() const { return asked.existsAsFile(); }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("tamborel-chooser", "", false);
    juce::File asked = folder.getChildFile ("asked");
    juce::String previousPath;
};

float presetIndexValue (PluginSession& session)
{
    session.flushParameters();
    auto* parameter = session.findParameter (presetIndexID);
    return parameter != nullptr ? parameter->getValue() : -1.0f;
}

/** What the editor says when it turns a file down, in its own words: a file
    the host cannot read either could not be read, any other is no preset. */
PresetFileResult refusal (const juce::File& file)
{
    juce::FileInputStream in (file);
    return file.existsAsFile() && in.openedOk() ? PresetFileResult::notAPreset (file) : PresetFileResult::unreadable (file);
}

bool openLoadPresetItem (juce::AudioProcessorEditor& editor, juce::String& error)
{
    if (! clickInEditor (editor, centreOf (EditorLayout::burgerMenuButton, editor), error))
        return false;
    for (int row = 0; row < loadPresetItemRow; ++row)
        if (! x11::pressKey ("Down"))
        {
            error = "could not press keys in the burger menu";
            return false;
        }
    if (! x11::pressKey ("Return"))
    {
        error = "could not press keys in the burger menu";
        return false;
    }
    return true;
}
} // namespace

bool loadPresetInEditor (PluginSession& session, juce::AudioProcessorEditor& editor, const juce::File& file, juce::String& outcome,
                         juce::String& error)
{
    // A user file that loads sets the preset index to -1 (none); any other
    // outcome leaves it alone. Marking it first makes the load visible here.
    auto* presetIndex = session.findParameter (presetIndexID);
    if (presetIndex == nullptr)
    {
        error = "the plug-in has no parameter " + juce::String (presetIndexID);
        return false;
    }
    const auto before = presetIndex->getValue();
    juce::String note;
    error = session.setParameter (presetIndexID, unusedPresetIndex, note);
    if (error.isNotEmpty())
        return false;
    const auto marked = presetIndexValue (session);

    ChooserStandIn chooser (file);
    if (! openLoadPresetItem (editor, error))
        return false;
    for (int waited = 0; ! chooser.wasAsked(); waited += pollMs)
    {
        if (waited > chooserTimeoutMs)
        {
            error = "the editor's Load Preset never opened a file chooser";
            return false;
        }
        runMessageLoop (pollMs);
    }
    runMessageLoop (answerHandledMs);

    const auto loaded = presetIndexValue (session) != marked;
    if (! loaded)
    {
        // Nothing of the plug-in's state may change when a file is refused.
        presetIndex->setValueNotifyingHost (before);
        session.flushParameters();
    }
    outcome = loaded ? file.getFileNameWithoutExtension() : refusal (file).message();
    return true;
}
} // namespace tamborel::render
