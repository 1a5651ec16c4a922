#pragma once

#include "RenderHost.h"

namespace tamborel::render
{
/** Loads a user preset file the way a user does: the editor's burger menu,
    "Load Preset", and the file picked in the chooser that opens. The
    framework's chooser on Linux asks the desktop's chooser program (zenity);
    a stand-in for it, first on PATH for the duration, answers with `file`.

    `outcome` gets what the editor showed: the preset's name when the plug-in
    took the file, else the editor's message saying why it did not. False
    with an error text when the menu or the chooser could not be worked. */
bool loadPresetInEditor (PluginSession& session, juce::AudioProcessorEditor& editor, const juce::File& file, juce::String& outcome,
                         juce::String& error);
} // namespace tamborel::render
