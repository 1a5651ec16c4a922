#pragma once

#include "PresetFileResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

class TamborelAudioProcessor;

/** The presets the editor offers: the factory presets compiled into the
    plug-in, the user preset files (".tmbp") and the name and index of the
    preset applied last.

    A preset is the whole parameter tree as one XML document. Applying one
    replaces the tree's state, so the values reach the engine through the
    processor's parameter listener exactly as automation does.

    One manager lives per open editor and is used on the message thread only. */
class PresetManager
{
public:
    struct FactoryPreset
    {
        juce::String name;     // "12-Gate Pulse"
        const char* xmlData;   // compiled into the plug-in, never freed
        int xmlSize;           // bytes
    };

    static constexpr const char* fileExtension = ".tmbp";
    static constexpr const char* defaultFolderName = "RERovuvaz Presets";

    /** A preset document is far smaller; anything larger is not one. */
    static constexpr juce::int64 maximumPresetFileBytes = 1024 * 1024;

    explicit PresetManager (TamborelAudioProcessor& processor);

    /** Registers the factory presets in menu order; nothing is parsed. */
    void initializeFactoryPresets();

    /** Applies factory preset `index` (0-based); an index outside the list does nothing. */
    void loadFactoryPreset (int index);

    /** Marks the current state as "Default" without changing any value. */
    void loadDefaultPreset();

    /** Applies a user preset file. A file that cannot be read, a wrong
        extension or a bad document changes nothing; the result says which. */
    PresetFileResult loadPresetFromFile (const juce::File& file);

    /** Writes the current state as a user preset file (extension ".tmbp" added
        or put in place of another). On failure any existing file is left as
        it was, the name and folder stay, and the result gives the reason. */
    PresetFileResult savePresetToFile (const juce::File& file);

    /** Makes `folder` the folder the file choosers start in, creating it when
        nothing exists there (a failure is ignored: the path still serves). */
    void usePresetFolder (const juce::File& folder);

    /** Takes over the name and index of the factory preset that the parameter
        `currentPresetIndex` names, without applying it: no parameter changes.
        Used when an editor opens over a processor that already has a preset. */
    void adoptFactoryPresetFromParameter();

    /** The factory names in menu order. */
    juce::StringArray getFactoryPresetNames() const;

    /** The documents folder's "RERovuvaz Presets". */
    static juce::File defaultPresetFolder();

    /** The target a save to `file` writes: Bass and Bass.txt become Bass.tmbp,
        Bass.TMBP stays. */
    static juce::File presetFileFor (const juce::File& file);

    /** True for a file the load chooser may hand on: it exists, has the preset
        extension and holds a parameter document. */
    static bool isPresetFile (const juce::File& file);

    /** The parameter document in a file, or nothing: the file must exist, be at
        most maximumPresetFileBytes long and hold a document that
        tamborel::parseParameterDocument accepts (UTF-8, no DOCTYPE, a bounded
        depth, well-formed) whose root is the parameter tree's type (in any case). */
    static std::unique_ptr<juce::XmlElement> readPresetDocument (const juce::File& file);

    /** The document in a file, or why there is none. */
    struct ReadResult
    {
        std::unique_ptr<juce::XmlElement> document;
        PresetFileResult result;
    };
    static ReadResult readPresetFile (const juce::File& file);

    /** The same check for a document already in memory. */
    static std::unique_ptr<juce::XmlElement> parsePresetDocument (const juce::String& text);

    TamborelAudioProcessor& audioProcessor;
    juce::String currentPresetName; // the processor's one program name until a preset loads
    int currentPresetIndex = -1;
    juce::File presetFolder;
    std::vector<FactoryPreset> factoryPresets;

private:
    static std::unique_ptr<juce::XmlElement> parseDocumentBytes (const char* bytes, size_t numBytes);
    bool applyDocument (const juce::XmlElement& document);
    void setPresetIndexParameter (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
