#pragma once

#include "RenderHost.h"

#include <functional>
#include <optional>

namespace tamborel::render
{
/** Opens the loaded plug-in's own editor in a window, as a host does when the
    user opens the plug-in, lets it draw, and writes a PNG of the window as
    the screen shows it. `size` (width, height) resizes the editor first.
    Needs an X server (DISPLAY) prepared with x11::prepareServer before the
    framework started; false with an error text when the plug-in has
    no editor, the window never draws or the file cannot be written. */
bool writeEditorScreenshot (PluginSession& session, std::optional<juce::Point<int>> size, const juce::File& png, juce::String& error);

/** What a caller does in the open window before the picture: given the
    window, its size in pixels and an error text to fill; false stops. */
using BeforePicture = std::function<bool (unsigned long window, juce::Point<int> size, juce::String& error)>;

/** The same, letting `beforePicture` work the window first. */
bool writeEditorScreenshot (PluginSession& session, std::optional<juce::Point<int>> size, const juce::File& png, juce::String& error,
                            const BeforePicture& beforePicture);
} // namespace tamborel::render
