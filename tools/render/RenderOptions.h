#pragma once

#include "EditorGestures.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <utility>
#include <vector>

namespace tamborel::render
{
/** Everything the command line asks of one run of the render host. */
struct RenderOptions
{
    juce::File plugin;
    std::optional<juce::File> input;
    std::optional<juce::File> output;
    std::optional<juce::File> stateToLoad;
    std::optional<juce::File> stateToSave;
    std::vector<std::pair<juce::String, juce::String>> settings; // parameter ID (or name), plain value text
    std::optional<juce::File> screenshot;
    std::optional<juce::Point<int>> editorSize;
    EditorGestures gestures; // worked in the editor before its picture

    double tempo = 120.0;
    std::optional<double> seconds;
    int blockSize = 512;
    std::optional<double> sampleRate;
    int bitsPerSample = 32;

    bool listParameters = false;
    bool withPlayHead = true;
    bool playing = true;
    bool showHelp = false;
    bool showVersion = false;
};

/** The outcome of reading the command line: options, or a message saying what is wrong. */
struct ParsedOptions
{
    RenderOptions options;
    juce::String error;

    bool ok() const noexcept { return error.isEmpty(); }
};

ParsedOptions parseOptions (const juce::StringArray& arguments);

juce::String usageText();
} // namespace tamborel::render
