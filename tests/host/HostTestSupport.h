#pragma once

// Runs the render host as a separate process, the way the host-level tests
// load the built plug-in, and reads back what it wrote.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <ostream>
#include <vector>

namespace tamborel::hosttest
{
struct Format
{
    const char* name;
    const char* bundle;
};

const std::vector<Format>& builtFormats();

// Names the format in test listings instead of dumping its bytes.
inline void PrintTo (const Format& format, std::ostream* out) { *out << format.name; }

/** The URI that names the plug-in in its LV2 description. */
inline constexpr auto lv2PluginUri = TAMBOREL_LV2_URI;

struct RunResult
{
    int exitCode = -1;
    juce::String out, err;
};

/** Fails the running test when ctest says it is outside the label "window"
    (TAMBOREL_WINDOW_LABEL=0): call it where a test opens a window. */
void expectWindowLabel();

/** Runs tamborel-render with the arguments (one that opens the editor's
    window calls expectWindowLabel). */
RunResult runRender (const juce::StringArray& arguments);

/** Runs any program with the arguments, after the shell words in `commandPrefix`;
    stdout and stderr kept apart. */
RunResult runProgram (const juce::String& program, const juce::StringArray& arguments, const juce::String& commandPrefix = {});

struct ListedParameter
{
    int index;
    juce::String id, name, value, hostId;

    /** The line without the host's own ID, the part that is the same in every format. */
    juce::String withoutHostId() const { return juce::String (index) + "\t" + id + "\t" + name + "\t" + value; }
};

/** Parses the lines of --list-parameters. */
std::vector<ListedParameter> parseListing (const juce::String& text);

/** A folder that is deleted with the object. */
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File folder;
};

juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate = nullptr);
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

/** Largest absolute difference between two buffers of the same shape. */
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start = 0, int length = -1,
                         int offsetInB = 0);
} // namespace tamborel::hosttest
