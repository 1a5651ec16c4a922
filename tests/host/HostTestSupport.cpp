#include "HostTestSupport.h"

#include "RenderHost.h"
#include "support/AssertionMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace tamborel::hosttest
{
const std::vector<Format>& builtFormats()
{
    static const std::vector<Format> formats { { "VST3", TAMBOREL_VST3_BUNDLE }, { "LV2", TAMBOREL_LV2_BUNDLE } };
    return formats;
}

namespace
{
juce::String shellQuoted (const juce::String& text)
{
    return "'" + text.replace ("'", "'\\''") + "'";
}
} // namespace

void expectWindowLabel()
{
    // Unset when the program runs without ctest.
    const auto* label = std::getenv ("TAMBOREL_WINDOW_LABEL");
    if (label != nullptr && juce::String (label) == "0")
        ADD_FAILURE() << "this test opens a window but is not in the ctest label \"window\", which scripts/soak-tests.sh -H "
                         "runs over and over: add its suite to TAMBOREL_HOST_EDITOR_SUITES or TAMBOREL_HOST_SCREEN_SUITES "
                         "in tests/host/CMakeLists.txt";
}

RunResult runRender (const juce::StringArray& arguments)
{
    // A picture is taken on a private display (the render host starts one when
    // DISPLAY is unset): on a shared one, another test's window can cover it.
    const auto screenshot = arguments.contains ("--screenshot");
    auto result = runProgram (TAMBOREL_RENDER_BINARY, arguments, screenshot ? "env -u DISPLAY " : "");
    // Arguments it refuses (status 2) stop it before any window opens.
    if (screenshot && result.exitCode != 2)
        expectWindowLabel();
    return result;
}

RunResult runProgram (const juce::String& program, const juce::StringArray& arguments, const juce::String& commandPrefix)
{
    juce::TemporaryFile outFile, errFile;
    juce::String command = commandPrefix;
    command << shellQuoted (program);
    for (const auto& argument : arguments)
        command << ' ' << shellQuoted (argument);
    command << " >" << shellQuoted (outFile.getFile().getFullPathName()) << " 2>" << shellQuoted (errFile.getFile().getFullPathName())
            << " </dev/null";

    RunResult result;
    const auto status = std::system (command.toRawUTF8());
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    result.out = outFile.getFile().loadFileAsString();
    result.err = errFile.getFile().loadFileAsString();

    // The render host and the plug-in it loads compile their assertions in
    // (TAMBOREL_ASSERTIONS); with no logger of their own, a failed one is a
    // line on the standard error.
    for (const auto& line : juce::StringArray::fromLines (result.err))
        if (tamborel::test::assertionPlaceIn (line).isNotEmpty())
            ADD_FAILURE() << line << "\n  in: " << command;
    return result;
}

std::vector<ListedParameter> parseListing (const juce::String& text)
{
    std::vector<ListedParameter> parameters;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        if (line.isEmpty())
            continue;
        const auto fields = juce::StringArray::fromTokens (line, "\t", {});
        if (fields.size() < 4)
            continue;
        parameters.push_back ({ fields[0].getIntValue(), fields[1], fields[2], fields[3], fields[4] });
    }
    return parameters;
}

ScratchFolder::ScratchFolder()
{
    // ctest runs the tests in parallel processes: the name carries this
    // process's ID, so two processes never pick the same folder.
    const auto base = "tamborel-host-test-" + juce::String (::getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt64());
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (base, {}, false);
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate)
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    juce::String error;
    EXPECT_TRUE (render::readAudioFile (file, audio, rate, error)) << error;
    if (sampleRate != nullptr)
        *sampleRate = rate;
    return audio;
}

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::String error;
    ASSERT_TRUE (render::writeWavFile (file, audio, sampleRate, 32, error)) << error;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int length, int offsetInB)
{
    if (length < 0)
        length = a.getNumSamples() - start;
    float largest = 0.0f;
    for (int c = 0; c < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++c)
        for (int i = start; i < start + length; ++i)
        {
            const auto difference = std::abs (a.getSample (c, i) - b.getSample (c, i + offsetInB));
            if (! (difference <= largest)) // NaN counts as the largest difference
                largest = std::isnan (difference) ? std::numeric_limits<float>::infinity() : difference;
        }
    return largest;
}
} // namespace tamborel::hosttest
