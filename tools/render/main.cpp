// tamborel-render: loads the built plug-in (VST3 or LV2) as a host would and
// renders a WAV file, or the built-in demo loop, through it.

#include "BuildVersion.h"
#include "DemoLoop.h"
#include "EditorScreenshot.h"
#include "RenderHost.h"
#include "RenderOptions.h"
#include "WindowCapture.h"

#include <iostream>

namespace
{
using namespace tamborel::render;

constexpr double demoSeconds = 8.0;
constexpr double demoSampleRate = 48000.0;

int fail (const juce::String& message)
{
    std::cerr << "tamborel-render: " << message << std::endl;
    return 1;
}

int run (const RenderOptions& options)
{
    // Read the input first: a file that cannot be read stops the run before
    // the plug-in loads or anything is written.
    juce::AudioBuffer<float> input;
    double sampleRate = options.sampleRate.value_or (demoSampleRate);
    juce::String error;
    if (options.input)
    {
        if (! readAudioFile (*options.input, input, sampleRate, error))
            return fail (error);
        if (options.seconds)
        {
            // Longer than the file: the rest is silence, so tails ring out.
            const auto wanted = (int) std::ceil (*options.seconds * sampleRate);
            juce::AudioBuffer<float> resized (input.getNumChannels(), wanted);
            resized.clear();
            for (int c = 0; c < input.getNumChannels(); ++c)
                resized.copyFrom (c, 0, input, c, 0, juce::jmin (wanted, input.getNumSamples()));
            input = std::move (resized);
        }
    }
    else if (options.output)
    {
        input = makeDemoLoop (sampleRate, options.tempo, options.seconds.value_or (demoSeconds));
    }

    const auto channels = input.getNumChannels() == 1 ? 1 : 2;
    auto session = PluginSession::load (options.plugin, sampleRate, options.blockSize, channels, error);
    if (session == nullptr)
        return fail (error);

    if (options.stateToLoad && ! session->loadState (*options.stateToLoad, error))
        return fail (error);

    auto settings = options.settings;
    for (const auto& setting : settingsBeforeGestures (options.gestures))
        settings.push_back (setting);

    for (const auto& [id, value] : settings)
    {
        juce::String note;
        error = session->setParameter (id, value, note);
        if (error.isNotEmpty())
            return fail (error);
        if (note.isNotEmpty())
            std::cerr << "tamborel-render: note: " << note << std::endl;
    }
    session->flushParameters();

    if (options.screenshot)
    {
        const auto gestures = [&] (juce::AudioProcessorEditor& editor, juce::String& gestureError)
        { return performGestures (*session, editor, options.gestures, gestureError); };
        if (! writeEditorScreenshot (*session, options.editorSize, *options.screenshot, error, gestures))
            return fail (error);
        std::cerr << "tamborel-render: " << session->getFormatName() << " editor -> " << options.screenshot->getFullPathName() << std::endl;
    }

    // After the editor: what the user did in it (a preset) shows here.
    if (options.listParameters)
        std::cout << session->describeParameters();

    if (options.stateToSave && ! session->saveState (*options.stateToSave, error))
        return fail (error);

    if (options.output)
    {
        std::optional<RenderPlayHead> playHead;
        if (options.withPlayHead)
            playHead.emplace (sampleRate, options.tempo, options.playing);

        const auto output = session->render (input, playHead ? &*playHead : nullptr);
        if (! writeWavFile (*options.output, output, sampleRate, options.bitsPerSample, error))
            return fail (error);

        std::cerr << "tamborel-render: " << session->getFormatName() << ", " << juce::String (output.getNumSamples() / sampleRate, 2)
                  << " s at " << sampleRate << " Hz -> " << options.output->getFullPathName() << std::endl;
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::CharPointer_UTF8 (argv[i]));

    const auto parsed = parseOptions (arguments);
    if (parsed.options.showHelp)
    {
        std::cout << usageText();
        return 0;
    }
    if (parsed.options.showVersion)
    {
        std::cout << "Tamborel " << tamborelBuildVersion << "\n";
        return 0;
    }
    if (! parsed.ok())
    {
        std::cerr << "tamborel-render: " << parsed.error << "\n\n" << usageText();
        return 2;
    }

    // The window code reads the X server's atoms once, when it first connects,
    // so they must be in place before the framework starts.
    // Without a display of its own (DISPLAY unset) it starts a private one,
    // where no other window can cover the editor it photographs.
    if (parsed.options.screenshot && ! (tamborel::x11::ensureServer() && tamborel::x11::prepareServer()))
    {
        std::cerr << "tamborel-render: no X display to open the editor on (set DISPLAY, or run under xvfb-run -a)" << std::endl;
        return 1;
    }

    // Plug-ins expect a message thread; this one runs on the main thread.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    int result = 1;
    {
        result = run (parsed.options);
    }
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
