// Replays a fuzz target's corpus: every file of the folder, in name order,
// through the target. A broken property aborts the process, so the test fails
// on the input that broke it (printed first).
//
//   TamborelFuzzReplay <target> <corpus folder>

#include "FuzzTarget.h"

#include <juce_core/juce_core.h>

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s <target> <corpus folder>\n", argv[0]);
        return 2;
    }

    const auto target = tamborel::fuzz::findTarget (argv[1]);
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    if (target == nullptr || ! folder.isDirectory())
    {
        std::fprintf (stderr, "no target \"%s\" or no folder %s\n", argv[1], folder.getFullPathName().toRawUTF8());
        return 2;
    }

    auto files = folder.findChildFiles (juce::File::findFiles, false);
    files.sort();
    if (files.isEmpty())
    {
        std::fprintf (stderr, "the corpus %s is empty\n", folder.getFullPathName().toRawUTF8());
        return 1;
    }

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "cannot read %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }
        std::fprintf (stderr, "%s\n", file.getFileName().toRawUTF8());
        target (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    }
    std::printf ("replayed %d inputs\n", files.size());
    return 0;
}
