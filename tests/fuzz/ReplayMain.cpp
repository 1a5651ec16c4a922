// Replays a fuzz target's corpus: every file of the folder, in name order,
// through the target. A broken property aborts the process, so the test fails
// on the input that broke it (printed first). So does an assertion of the
// framework or the project (in a build that compiles them in, as the test
// builds do), except the one a target trips on purpose.
//
//   TamborelFuzzReplay <target> <corpus folder>

#include "FuzzSupport.h"
#include "FuzzTarget.h"
#include "support/AssertionMessage.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstring>

namespace
{
/** Fails the replay on a failed assertion, but for the one place given. */
class AssertionsFail final : public juce::Logger
{
public:
    explicit AssertionsFail (const char* tolerated) : toleratedPlace (tolerated) { juce::Logger::setCurrentLogger (this); }
    ~AssertionsFail() override { juce::Logger::setCurrentLogger (nullptr); }

private:
    void logMessage (const juce::String& message) override
    {
        const auto place = tamborel::test::assertionPlaceIn (message);
        if (place.isEmpty())
        {
            std::fprintf (stderr, "%s\n", message.toRawUTF8());
            return;
        }
        if (toleratedPlace == nullptr || place != toleratedPlace)
            tamborel::fuzz::fail ("an assertion at " + place);
    }

    const char* toleratedPlace;
};

/** The assertion a target trips on purpose: the parameter storm acts as a
    broken host, handing parameters normalised values outside 0..1 (NaN and
    infinities among them), which the framework's range checks as it clamps. */
const char* toleratedAssertion (const char* target)
{
    return std::strcmp (target, "parameterStorm") == 0 ? tamborel::test::normalisedValueCheck : nullptr;
}
} // namespace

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

    const AssertionsFail assertionsFail (toleratedAssertion (argv[1]));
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
