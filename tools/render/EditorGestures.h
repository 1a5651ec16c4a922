#pragma once

#include "RenderHost.h"

#include <optional>

namespace tamborel::render
{
/** What the render host does in the plug-in's editor before its picture is
    taken, with the pointer as a user would: apply factory preset N (1..110)
    through the preset bar, and rest the pointer on the control of a
    parameter so its value label shows. */
struct EditorGestures
{
    std::optional<int> preset;
    juce::String hoverParameter;

    bool any() const noexcept { return preset.has_value() || hoverParameter.isNotEmpty(); }
};

constexpr int numFactoryPresets = 110;

/** Checks the gestures before anything loads: the preset number must be a
    factory preset and the parameter one with a control that shows a value
    label (input, mix, output, a module's main or mix knob). Empty when fine. */
juce::String checkGestures (const EditorGestures& gestures);

/** The settings to make before the editor opens: the editor takes over the
    preset the parameter names, so preset N-1 makes one click on the next
    preset button apply preset N. */
std::vector<std::pair<juce::String, juce::String>> settingsBeforeGestures (const EditorGestures& gestures);

/** Works the open editor's window (`window`, `size` in pixels): a click on
    the next preset button, page button clicks up to the hovered control's
    page, then the pointer over that control. False with an error text when
    the pointer cannot be driven. */
bool performGestures (PluginSession& session, unsigned long window, juce::Point<int> size, const EditorGestures& gestures,
                      juce::String& error);
} // namespace tamborel::render
