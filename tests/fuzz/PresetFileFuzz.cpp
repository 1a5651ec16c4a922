// A preset file from anywhere (a forum, a damaged disk) loaded through the
// preset manager from a scratch folder. A refused file changes nothing; after
// an accepted one every parameter is legal and the state round-trips. The
// user file saved beside it is never touched.

#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "editor/PresetManager.h"

using namespace tamborel::fuzz;

namespace
{
struct ScratchFolder
{
    ScratchFolder()
    {
        folder.createDirectory();
        auto& processor = sharedProcessor();
        restoreBaseline (processor);
        PresetManager manager (processor);
        require (manager.savePresetToFile (savedFile).wasOk(), "the user preset is saved");
        savedFile.loadFileAsData (savedBytes);
    }

    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::TemporaryFile scratch { "tamborel-preset-fuzz" };
    juce::File folder { scratch.getFile() };
    juce::File savedFile { folder.getChildFile ("Saved.tmbp") };
    juce::File loadedFile { folder.getChildFile ("Loaded.tmbp") };
    juce::MemoryBlock savedBytes;
};
} // namespace

TAMBOREL_FUZZ_TARGET (presetFile)
{
    static ScratchFolder scratch;
    auto& processor = sharedProcessor();
    restoreBaseline (processor);

    require (scratch.loadedFile.replaceWithData (data, size), "the scratch preset is written");
    const auto treeBefore = processor.apvts.state;
    const auto valuesBefore = parameterValues (processor);
    PresetManager manager (processor);
    manager.loadPresetFromFile (scratch.loadedFile);

    if (processor.apvts.state == treeBefore)
    {
        require (parameterValues (processor) == valuesBefore, "a refused preset changes no parameter");
    }
    else
    {
        requireLegalParameters (processor, "after loading the preset");
        const auto written = stateOf (processor);
        processor.setStateInformation (written.getData(), (int) written.getSize());
        require (stateOf (processor) == written, "the state after the preset reads back to itself");
    }

    juce::MemoryBlock savedNow;
    scratch.savedFile.loadFileAsData (savedNow);
    require (savedNow == scratch.savedBytes, "the saved user preset beside it is unchanged");
    return 0;
}
