#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

namespace tamborel::render
{
constexpr int numModules = 24;
constexpr int modulesPerPage = 3;

/** The page (1..8) that shows module 0..23. */
inline int pageOfModule (int module) { return module / modulesPerPage + 1; }

/** Reads --module's value: a whole number 0..23, or an error text. */
std::optional<int> parseModuleIndex (const juce::String& text, juce::String& error);

/** Opens module `module`'s popup in the plug-in's own editor, which already
    shows the module's page, as a user does: the pointer moves onto the
    gear of the module's slot and clicks it (through the X server, so the
    plug-in's window gets the events a real mouse makes). Needs the editor
    on screen; false with an error text when no click could be made. */
bool clickModuleGear (juce::AudioProcessorEditor& editor, int module, juce::String& error);
} // namespace tamborel::render
