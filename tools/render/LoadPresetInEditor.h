#pragma once

#include "RenderHost.h"

#include <map>

namespace tamborel::render
{
/** Loads a preset file with the editor's own "Load Preset" (burger menu),
    opened by a click and chosen with the keys, its file chooser answered
    with `file`. The host cannot read the editor's labels, so `outcome` tells
    what it can see from outside: that the plug-in's parameters now hold the
    file's values, or that they are unchanged. False with an error text when
    the menu never opens, the chooser is never asked, or the parameters
    changed without matching the file. */
bool loadPresetInEditor (PluginSession& session, juce::AudioProcessorEditor& editor, const juce::File& file, juce::String& outcome,
                         juce::String& error);

/** Whether the host reads every value of `values` (id -> plain value) but
    the factory preset number from the parameters they name, after a block
    has handed the editor's changes on. */
bool parametersHold (PluginSession& session, const std::map<juce::String, juce::String>& values);
} // namespace tamborel::render
