#include "PresetManager.h"

#include "plugin/ParameterDocument.h"
#include "plugin/PluginProcessor.h"

#include <TamborelFactoryPresets.h>

namespace
{
constexpr const char* parameterTreeType = "PARAMETERS";

/** Writes the bytes to a temporary file beside the target and moves it over
    the target only when every byte reached the disk. The framework's stream
    keeps a clean status after a short write (a full disk, a file size limit),
    so the written size is checked as well: a failed save never replaces a
    good file with a cut one. */
juce::Result replaceFileWith (const juce::File& target, const void* data, size_t numBytes)
{
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (! out.openedOk())
            return out.getStatus();
        if (! out.write (data, numBytes))
            return out.getStatus().failed() ? out.getStatus() : juce::Result::fail ("the disk took only part of it");
        out.flush();
        if (out.getStatus().failed())
            return out.getStatus();
    }
    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return juce::Result::fail ("the disk took only part of it");
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("the file there could not be replaced");
    return juce::Result::ok();
}
} // namespace

PresetManager::PresetManager (TamborelAudioProcessor& processor)
    : audioProcessor (processor), currentPresetName (TamborelAudioProcessor::programName)
{
}

void PresetManager::initializeFactoryPresets()
{
    int namesSize = 0;
    const auto* namesData = TamborelPresetData::getNamedResource ("factoryPresetNames", namesSize);
    juce::StringArray names;
    names.addLines (juce::String::fromUTF8 (namesData, namesSize));
    names.removeEmptyStrings();

    for (int i = 0; i < names.size(); ++i)
    {
        int size = 0;
        const auto resourceName = "factoryPreset" + juce::String (i + 1);
        if (const auto* data = TamborelPresetData::getNamedResource (resourceName.toRawUTF8(), size))
            factoryPresets.push_back ({ names[i], data, size });
    }
}

void PresetManager::loadFactoryPreset (int index)
{
    if (index < 0 || index >= (int) factoryPresets.size())
        return;

    const auto& preset = factoryPresets[(size_t) index];
    const auto document = parsePresetDocument (juce::String::fromUTF8 (preset.xmlData, preset.xmlSize));
    if (document == nullptr || ! applyDocument (*document))
        return;

    currentPresetName = preset.name;
    currentPresetIndex = index;
    // The preset's own index wins over whatever its document holds.
    setPresetIndexParameter (index);
}

void PresetManager::loadDefaultPreset()
{
    auto& apvts = audioProcessor.apvts;
    apvts.replaceState (apvts.copyState());
    currentPresetName = TamborelAudioProcessor::programName;
    currentPresetIndex = -1;
}

PresetFileResult PresetManager::loadPresetFromFile (const juce::File& file)
{
    if (! file.hasFileExtension (fileExtension))
        return PresetFileResult::notAPreset (file);

    const auto read = readPresetFile (file);
    if (read.document == nullptr)
        return read.result;
    if (! applyDocument (*read.document))
        return PresetFileResult::notAPreset (file);

    currentPresetName = file.getFileNameWithoutExtension();
    currentPresetIndex = -1;
    presetFolder = file.getParentDirectory();
    setPresetIndexParameter (-1);
    return PresetFileResult::done (file);
}

PresetFileResult PresetManager::savePresetToFile (const juce::File& file)
{
    const auto target = presetFileFor (file);
    const auto state = audioProcessor.apvts.copyState();
    const auto document = state.isValid() ? state.createXml() : nullptr;
    if (document == nullptr)
        return PresetFileResult::unwritable (target, "the settings could not be copied");

    const auto text = document->toString();
    const auto written = replaceFileWith (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (written.failed())
        return PresetFileResult::unwritable (target, written.getErrorMessage());

    currentPresetName = target.getFileNameWithoutExtension();
    currentPresetIndex = -1;
    presetFolder = target.getParentDirectory();
    return PresetFileResult::done (target);
}

void PresetManager::usePresetFolder (const juce::File& folder)
{
    presetFolder = folder;
    if (! folder.exists())
        folder.createDirectory();
}

void PresetManager::adoptFactoryPresetFromParameter()
{
    auto* parameter = audioProcessor.apvts.getParameter (tamborel::currentPresetIndexParameterID);
    if (parameter == nullptr)
        return;
    const auto index = (int) parameter->convertFrom0to1 (parameter->getValue());
    if (index < 0 || index >= (int) factoryPresets.size())
        return;
    currentPresetName = factoryPresets[(size_t) index].name;
    currentPresetIndex = index;
}

juce::StringArray PresetManager::getFactoryPresetNames() const
{
    juce::StringArray names;
    for (const auto& preset : factoryPresets)
        names.add (preset.name);
    return names;
}

juce::File PresetManager::defaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (defaultFolderName);
}

juce::File PresetManager::presetFileFor (const juce::File& file)
{
    return file.hasFileExtension (fileExtension) ? file : file.withFileExtension (fileExtension);
}

bool PresetManager::isPresetFile (const juce::File& file)
{
    return file != juce::File() && file.hasFileExtension (fileExtension) && readPresetDocument (file) != nullptr;
}

std::unique_ptr<juce::XmlElement> PresetManager::readPresetDocument (const juce::File& file)
{
    return readPresetFile (file).document;
}

PresetManager::ReadResult PresetManager::readPresetFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return { nullptr, PresetFileResult::unreadable (file) };
    if (file.getSize() > maximumPresetFileBytes)
        return { nullptr, PresetFileResult::notAPreset (file) };

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return { nullptr, PresetFileResult::unreadable (file) };

    // The size can lie (a device, a file that grows): read one byte past the
    // limit and refuse when it arrives.
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, (ssize_t) maximumPresetFileBytes + 1);
    if (in.getStatus().failed())
        return { nullptr, PresetFileResult::unreadable (file) };
    if ((juce::int64) bytes.getSize() > maximumPresetFileBytes)
        return { nullptr, PresetFileResult::notAPreset (file) };

    auto document = parseDocumentBytes (static_cast<const char*> (bytes.getData()), bytes.getSize());
    if (document == nullptr)
        return { nullptr, PresetFileResult::notAPreset (file) };
    return { std::move (document), PresetFileResult::done (file) };
}

std::unique_ptr<juce::XmlElement> PresetManager::parsePresetDocument (const juce::String& text)
{
    return parseDocumentBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

std::unique_ptr<juce::XmlElement> PresetManager::parseDocumentBytes (const char* bytes, size_t numBytes)
{
    // The rules a state block's document follows (no DTD, so no entity is ever
    // expanded or fetched; UTF-8; a bounded depth). The text is parsed from
    // memory, so the parser has no file to resolve anything against.
    auto document = tamborel::parseParameterDocument (bytes, numBytes);
    if (document == nullptr || ! document->getTagName().equalsIgnoreCase (parameterTreeType))
        return {};
    return document;
}

bool PresetManager::applyDocument (const juce::XmlElement& document)
{
    // The processor's replacement puts non-finite values back to their
    // defaults and keeps the tree's type whatever case the document used.
    return audioProcessor.replaceStateFrom (document);
}

void PresetManager::setPresetIndexParameter (int index)
{
    if (auto* parameter = audioProcessor.apvts.getParameter (tamborel::currentPresetIndexParameterID))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
}
