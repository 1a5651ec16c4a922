#pragma once

#include "RenderHost.h"

#include <functional>
#include <optional>

namespace tamborel::render
{
/** Something done in the open, sized editor on screen, as a user would,
    before its picture is taken; false with an error text stops the run. */
using EditorAction = std::function<bool (juce::AudioProcessorEditor& editor, juce::String& error)>;

/** Opens the loaded plug-in's own editor in a window, as a host does when the
    user opens the plug-in, lets it draw, and writes a PNG of the window as
    the screen shows it. `size` (width, height) resizes the editor first;
    `beforePicture`, when given, works the editor before the picture.
    Needs an X server (DISPLAY) prepared with x11::prepareServer before the
    framework started; false with an error text when the plug-in has
    no editor, the window never draws or the file cannot be written. */
bool writeEditorScreenshot (PluginSession& session, std::optional<juce::Point<int>> size, const juce::File& png, juce::String& error,
                            const EditorAction& beforePicture = {});
} // namespace tamborel::render
