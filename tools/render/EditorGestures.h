#pragma once

#include "RenderHost.h"

#include <TamborelFactoryPresetList.h>

#include <optional>

namespace tamborel::render
{
/** What the render host does in the plug-in's editor before its picture is
    taken, with the pointer and keys as a user would, in this order: apply
    factory preset N (1..numFactoryPresets) through the preset bar, load a preset file
    through the burger menu's "Load Preset", type a description
    into the description popup and generate from it, switch freeze on with
    its button, then either rest the pointer on the control of a parameter
    so its value label shows, or open a module's popup (0..23) through its
    gear. */
struct EditorGestures
{
    std::optional<int> preset;
    std::optional<juce::File> presetFile;
    std::optional<juce::String> description;
    bool freeze = false;
    juce::String hoverParameter;
    std::optional<int> module;

    bool any() const noexcept { return preset || presetFile || description || freeze || hoverParameter.isNotEmpty() || module; }
};

/** As many as the factory preset table holds. */
constexpr int numFactoryPresets = TamborelPresetData::numFactoryPresets;

/** Checks the gestures before anything loads: the preset number must be a
    factory preset, the parameter one with a control that shows a value
    label (input, mix, output, a module's main or mix knob), the preset file
    one that exists, the description not blank, and a hovered label and an open module popup cannot both
    show. Empty when fine. */
juce::String checkGestures (const EditorGestures& gestures);

/** The settings to make before the editor opens: the editor takes over the
    preset the parameter names, so preset N-1 makes one click on the next
    preset button apply preset N. */
std::vector<std::pair<juce::String, juce::String>> settingsBeforeGestures (const EditorGestures& gestures);

/** Works the open, sized editor. What became of a preset file's load, and
    the parameters a description changed (as --list-parameters writes them),
    are printed to standard output. False with
    an error text when the pointer or keys cannot be driven. */
bool performGestures (PluginSession& session, juce::AudioProcessorEditor& editor, const EditorGestures& gestures, juce::String& error);
} // namespace tamborel::render
