#pragma once

#include "RenderHost.h"

#include <map>

namespace tamborel::render
{
/** Drives the hosted editor's description popup as a user would, with the
    X server's pointer and keyboard (the plug-in draws into its own native
    window, out of the host's reach otherwise): clicks the AI GEN button,
    clicks into the description box, selects its text and types
    `description` over it, clicks Generate and waits until the parameters
    the generation sets have arrived and settled.

    `changedParameters` receives one line per parameter whose value changed,
    as --list-parameters writes them. False with an error text when the
    server offers no XTEST extension or a character has no key. */
bool describeInEditor (PluginSession& session, juce::Component& editor, const juce::String& description,
                       juce::String& changedParameters, juce::String& error);

/** id -> plain value of every parameter in the plug-in's saved state: what
    the plug-in itself holds, which the host's parameter objects may not
    show yet. Empty when the state shows no parameter tree. */
std::map<juce::String, juce::String> pluginStateValues (PluginSession& session);
} // namespace tamborel::render
