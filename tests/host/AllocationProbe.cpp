// tamborel-allocation-probe <bundle>: loads the built VST3 or LV2 through the
// render host's plug-in session, runs it on an audio thread of its own through
// every case of AudioThreadCases.h, and prints how often the plug-in's own
// binary allocated or freed memory on that thread in each case:
//     case <TAB> name <TAB> allocations <TAB> deallocations <TAB> calling places
// The places are offsets into the plug-in's binary (addr2line -f -C -e <binary>).
// The host test AudioThreadAllocations reads this report.
// tamborel-allocation-probe --canary <library>: the same count for a stand-in
// library (ProbeCanary.cpp) that allocates only through other libraries.

#include "AudioThreadAllocations.h"
#include "AudioThreadCases.h"
#include "RenderHost.h"

#include <dlfcn.h>
#include <functional>
#include <iostream>
#include <thread>

namespace
{
using namespace tamborel;
using namespace tamborel::allocations;

constexpr double sampleRate = 48000.0;

juce::String describe (const Tally& tally)
{
    juce::String places;
    for (const auto offset : tally.callerOffsets)
        places << (places.isEmpty() ? "" : " ") << "0x" << juce::String::toHexString ((juce::int64) offset);
    return juce::String (tally.allocations) + "\t" + juce::String (tally.deallocations) + "\t" + places;
}

juce::AudioChannelSet layoutOf (int numChannels)
{
    return numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
}

/** Prepares the plug-in as a host does before playback: stopped, laid out, prepared. */
bool prepare (juce::AudioPluginInstance& plugin, const AudioThreadCase& audioCase)
{
    plugin.releaseResources();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (layoutOf (audioCase.numChannels));
    layout.outputBuses.add (layoutOf (audioCase.numChannels));
    if (! plugin.setBusesLayout (layout))
        return false;
    plugin.setRateAndBufferSizeDetails (sampleRate, audioCase.announcedBlockSize);
    plugin.prepareToPlay (sampleRate, audioCase.announcedBlockSize);
    return true;
}

/** The parameters a host's automation moves: all but the wrapper's bypass switch. */
std::vector<juce::AudioProcessorParameter*> automatedParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> parameters;
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter())
            parameters.push_back (parameter);
    return parameters;
}

/** Runs the case's blocks on a new thread, as a host's audio thread would, and
    counts there only. Everything the host needs is made before the thread starts. */
void processOnAudioThread (juce::AudioPluginInstance& plugin, const AudioThreadCase& audioCase)
{
    const auto numChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 1);
    const auto longest = *std::max_element (audioCase.blockSizes.begin(), audioCase.blockSizes.end());
    juce::AudioBuffer<float> audio (numChannels, longest);
    juce::MidiBuffer midi;
    midi.ensureSize (256);
    render::RenderPlayHead playHead (sampleRate, 120.0, true);
    plugin.setPlayHead (&playHead);
    const auto parameters = automatedParameters (plugin);

    std::thread audioThread ([&]
    {
        const CountOnThisThread counting;
        size_t moved = 0;
        for (const auto length : audioCase.blockSizes)
        {
            for (int i = 0; i < audioCase.parametersMovedPerBlock && ! parameters.empty(); ++i, ++moved)
            {
                // Values from 0 to 1 in tenths, in an order that gives each
                // parameter a different value on each of its turns.
                const auto value = (float) ((moved * 7 + moved / parameters.size()) % 11) / 10.0f;
                parameters[moved % parameters.size()]->setValue (value);
            }
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < length; ++i)
                    audio.setSample (c, i, 0.5f * std::sin (0.05f * (float) (i + c)));
            juce::AudioBuffer<float> blockAudio (audio.getArrayOfWritePointers(), numChannels, length);
            midi.clear();
            plugin.processBlock (blockAudio, midi);
            playHead.advance (length);
        }
    });
    audioThread.join();
    plugin.setPlayHead (nullptr);
}

/** Loads the stand-in library (ProbeCanary.cpp), watches it as it would a
    plug-in, and calls each of its functions on a new thread: a check that the
    probe sees calls the library makes through others. */
int runCanary (const juce::File& library)
{
    void* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr || ! watchSharedObjectIn (library.getParentDirectory().getFullPathName().toStdString()))
    {
        std::cerr << "tamborel-allocation-probe: cannot watch " << library.getFullPathName() << std::endl;
        return 1;
    }
    std::cout << binaryReportTag << '\t' << watchedObjectPath() << std::endl;
    const auto touch = reinterpret_cast<int (*)()> (dlsym (handle, "tamborelCanaryTouchThreadLocal"));
    const auto copy = reinterpret_cast<int (*) (const char*)> (dlsym (handle, "tamborelCanaryCopyString"));
    if (touch == nullptr || copy == nullptr)
    {
        std::cerr << "tamborel-allocation-probe: " << library.getFullPathName() << " lacks the canary's functions" << std::endl;
        return 1;
    }
    const std::pair<const char*, std::function<void()>> calls[] {
        { canaryThreadLocalCase, [&] { touch(); } },
        { canaryStringCopyCase, [&] { copy ("a copy"); } },
    };
    for (const auto& [name, call] : calls)
    {
        takeTally();
        std::thread thread ([&call]
        {
            const CountOnThisThread counting;
            call();
        });
        thread.join();
        std::cout << caseReportTag << '\t' << name << '\t' << describe (takeTally()) << std::endl;
    }
    return 0;
}

int run (const juce::File& bundle)
{
    juce::String error;
    auto session = render::PluginSession::load (bundle, sampleRate, 512, 2, error);
    if (session == nullptr)
    {
        std::cerr << "tamborel-allocation-probe: " << error << std::endl;
        return 1;
    }
    if (! watchSharedObjectIn (bundle.getFullPathName().toStdString()))
    {
        std::cerr << "tamborel-allocation-probe: no loaded binary inside " << bundle.getFullPathName() << std::endl;
        return 1;
    }
    std::cout << binaryReportTag << '\t' << watchedObjectPath() << std::endl;

    auto& plugin = session->getInstance();
    plugin.setNonRealtime (false);
    takeTally();

    bool prepared = false;
    {
        const CountOnThisThread counting;
        prepared = prepare (plugin, audioThreadCases().front());
    }
    if (! prepared)
    {
        // Every case would then run an unprepared plug-in, and the preparation's
        // count would prove nothing.
        std::cerr << "tamborel-allocation-probe: the plug-in refused the layout of \"" << audioThreadCases().front().name << "\""
                  << std::endl;
        return 1;
    }
    std::cout << preparationReportTag << '\t' << describe (takeTally()) << std::endl;

    for (const auto& audioCase : audioThreadCases())
    {
        if (session->getFormatName() == audioCase.notForFormat)
        {
            std::cout << caseReportTag << '\t' << audioCase.name << '\t' << notRunReport << "\tnot possible in " << audioCase.notForFormat
                      << std::endl;
            continue;
        }
        if (! prepare (plugin, audioCase))
        {
            std::cout << caseReportTag << '\t' << audioCase.name << "\t" << refusedReport << '\t' << audioCase.numChannels
                      << " channels" << std::endl;
            continue;
        }
        takeTally();
        processOnAudioThread (plugin, audioCase);
        std::cout << caseReportTag << '\t' << audioCase.name << '\t' << describe (takeTally()) << std::endl;
    }
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc == 3 && juce::String (argv[1]) == "--canary")
        return runCanary (juce::File (juce::CharPointer_UTF8 (argv[2])));
    if (argc != 2)
    {
        std::cerr << "usage: tamborel-allocation-probe <Tamborel.vst3 or Tamborel.lv2>\n"
                     "       tamborel-allocation-probe --canary <the probe's stand-in library>"
                  << std::endl;
        return 2;
    }
    // Plug-ins expect a message thread; this one runs on the main thread.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    const auto result = run (juce::File (juce::CharPointer_UTF8 (argv[1])));
    juce::DeletedAtShutdown::deleteAll();
    return result;
}
