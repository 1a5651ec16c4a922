#include "RenderHost.h"

#include "parameters/Parameters.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

namespace tamborel::render
{
using tamborel::ParameterKind;

// ---------------------------------------------------------------------------
// Play head
// ---------------------------------------------------------------------------

RenderPlayHead::RenderPlayHead (double rate, double bpm, bool isPlaying)
    : sampleRate (rate), tempo (bpm), playing (isPlaying)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    PositionInfo info;
    const auto seconds = (double) timeInSamples / sampleRate;
    const auto quarterNotes = seconds * tempo / 60.0;
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (timeInSamples);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (quarterNotes);
    info.setPpqPositionOfLastBarStart (std::floor (quarterNotes / 4.0) * 4.0);
    info.setBarCount ((juce::int64) std::floor (quarterNotes / 4.0));
    info.setIsPlaying (playing);
    info.setIsRecording (false);
    info.setIsLooping (false);
    return info;
}

void RenderPlayHead::advance (int numSamples) noexcept
{
    if (playing)
        timeInSamples += numSamples;
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

namespace
{
/** Sets an environment variable for the lifetime of the object, then puts it back. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameIn, const juce::String& value) : name (nameIn)
    {
        if (const auto* old = std::getenv (name))
            previous = juce::String (old);
        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment()
    {
        if (previous)
            ::setenv (name, previous->toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::optional<juce::String> previous;
};

juce::StringArray allLv2PluginUris (juce::AudioPluginFormat& format, const juce::File& folder)
{
    // Searching a path adds its bundles to the format's world and lists every plug-in the world knows.
    return format.searchPathsForPlugins (folder.exists() ? juce::FileSearchPath (folder.getFullPathName()) : juce::FileSearchPath(),
                                         false, false);
}

std::unique_ptr<juce::PluginDescription> findDescription (juce::AudioPluginFormatManager& formats, const juce::File& bundle,
                                                          juce::String& formatName, juce::String& error)
{
    const auto extension = bundle.getFileExtension().toLowerCase();
    juce::OwnedArray<juce::PluginDescription> found;

    if (extension == ".vst3")
    {
        auto format = std::make_unique<juce::VST3PluginFormat>();
        format->findAllTypesForFile (found, bundle.getFullPathName());
        formatName = "VST3";
        formats.addFormat (format.release());
    }
    else if (extension == ".lv2")
    {
        // The LV2 format loads ~/.lv2 and the system folders as it starts. A copy
        // of the same plug-in installed in ~/.lv2 would shadow the bundle asked
        // for, so the user folder is hidden while the format starts.
        std::unique_ptr<juce::LV2PluginFormat> format;
        {
            juce::TemporaryFile emptyHome;
            emptyHome.getFile().createDirectory();
            ScopedEnvironment home ("HOME", emptyHome.getFile().getFullPathName());
            format = std::make_unique<juce::LV2PluginFormat>();
            emptyHome.getFile().deleteRecursively();
        }
        const auto before = allLv2PluginUris (*format, {});
        const auto after = allLv2PluginUris (*format, bundle.getParentDirectory());
        for (const auto& uri : after)
            if (! before.contains (uri))
                format->findAllTypesForFile (found, uri);
        formatName = "LV2";
        if (found.isEmpty() && ! after.isEmpty() && before.size() == after.size())
            error = "no new LV2 plug-in in " + bundle.getFullPathName() + " (is the same plug-in installed in a system folder?)";
        formats.addFormat (format.release());
    }
    else
    {
        error = "cannot tell the plug-in format of " + bundle.getFullPathName() + " (expected a .vst3 or .lv2 bundle)";
        return nullptr;
    }

    if (found.isEmpty())
    {
        if (error.isEmpty())
            error = "no " + formatName + " plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }
    return std::make_unique<juce::PluginDescription> (*found.getFirst());
}
bool isNumberText (const juce::String& text)
{
    return text.containsOnly ("0123456789+-.eE") && text.containsAnyOf ("0123456789");
}

/** A choice or switch has a handful of entries; a parameter with more steps
    than this is a number, whatever text it shows. */
constexpr int maximumListedSteps = 64;
} // namespace

std::unique_ptr<PluginSession> PluginSession::load (const juce::File& bundle, double rate, int samplesPerBlock, int channels,
                                                    juce::String& error)
{
    if (! bundle.exists())
    {
        error = "plug-in not found: " + bundle.getFullPathName();
        return nullptr;
    }

    std::unique_ptr<PluginSession> session (new PluginSession());
    session->sampleRate = rate;
    session->blockSize = samplesPerBlock;

    const auto description = findDescription (session->formats, bundle, session->formatName, error);
    if (description == nullptr)
        return nullptr;

    session->instance = session->formats.createPluginInstance (*description, rate, samplesPerBlock, error);
    if (session->instance == nullptr)
    {
        error = "could not load " + bundle.getFullPathName() + ": " + error;
        return nullptr;
    }

    auto& plugin = *session->instance;
    plugin.enableAllBuses();

    // Ask for the input's channel count; a plug-in that refuses mono gets stereo.
    const auto wanted = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (wanted);
    layout.outputBuses.add (wanted);
    if (! plugin.setBusesLayout (layout))
    {
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();
        if (! plugin.setBusesLayout (layout))
        {
            error = "the plug-in accepts neither a mono nor a stereo layout";
            return nullptr;
        }
    }
    session->numChannels = plugin.getTotalNumOutputChannels();

    plugin.setNonRealtime (true);
    plugin.setRateAndBufferSizeDetails (rate, samplesPerBlock);
    plugin.prepareToPlay (rate, samplesPerBlock);
    return session;
}

PluginSession::~PluginSession()
{
    if (instance != nullptr)
        instance->releaseResources();
    instance.reset();
}

// ---------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------

juce::String PluginSession::hostIdOf (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
        return hosted->getParameterID();
    if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (&parameter))
        return withId->getParameterID();
    return juce::String (parameter.getParameterIndex());
}

bool PluginSession::hostIdNames (const juce::String& hostId, const juce::String& textId)
{
    // A JUCE VST3 publishes each parameter under the hash of its textual ID,
    // with the top bit cleared for hosts that dislike negative IDs; an LV2
    // names it by URI: the plug-in URI, then the ID.
    const auto vst3Hash = juce::String ((juce::uint32) textId.hashCode() & 0x7fffffffu);
    return hostId == textId || hostId == vst3Hash || hostId.endsWith (":" + textId) || hostId.endsWith ("#" + textId)
           || hostId.endsWith ("/" + textId);
}

juce::AudioProcessorParameter* PluginSession::findParameter (const juce::String& key) const
{
    const auto& parameters = instance->getParameters();

    for (auto* parameter : parameters)
        if (hostIdNames (hostIdOf (*parameter), key))
            return parameter;

    for (auto* parameter : parameters)
        if (parameter->getName (1024).equalsIgnoreCase (key))
            return parameter;

    return nullptr;
}

juce::String PluginSession::normalisedValueFor (const juce::AudioProcessorParameter& parameter, const juce::String& key,
                                                const juce::String& valueText, float& normalised, juce::String& note)
{
    const auto isNumber = isNumberText (valueText);
    normalised = parameter.getValueForText (valueText);

    // Some formats (LV2) know a switch or choice only by its labels: a number
    // is then the label's position, as the plug-in's own plain value is.
    const auto labels = parameter.getAllValueStrings();
    auto byPosition = isNumber && ! labels.isEmpty() && ! labels.contains (valueText);
    if (byPosition)
    {
        const auto position = valueText.getDoubleValue();
        if (position != std::floor (position) || position < 0 || position >= labels.size())
            return "\"" + valueText + "\" is not a value of " + key + " (0 to " + juce::String (labels.size() - 1) + ")";
        normalised = parameter.getValueForText (labels[(int) position]);
    }
    if (! std::isfinite (normalised))
        return "\"" + valueText + "\" is not a value of " + key;

    // Others (VST3) turn a choice's number into text the plug-in does not
    // know: the number is then the entry's position, as above.
    const auto numSteps = parameter.getNumSteps();
    const auto showsLabels = ! byPosition && labels.isEmpty() && ! isNumberText (parameter.getText (normalised, 1024));
    if (isNumber && showsLabels && numSteps >= 2 && numSteps <= maximumListedSteps)
    {
        const auto position = valueText.getDoubleValue();
        if (position != std::floor (position) || position < 0 || position >= numSteps)
            return "\"" + valueText + "\" is not a value of " + key + " (0 to " + juce::String (numSteps - 1) + ")";
        normalised = (float) (position / (numSteps - 1));
        byPosition = true;
    }

    const auto shown = parameter.getText (normalised, 1024);
    if (isNumber && ! byPosition)
    {
        // The parameter limits and rounds the value; say so when that moved it.
        const auto requested = valueText.getDoubleValue();
        const auto result = shown.getDoubleValue();
        if (std::abs (result - requested) > 1.0e-3 * juce::jmax (1.0, std::abs (requested)))
            note = key + "=" + valueText + " became " + shown;
    }
    else if (! byPosition && ! shown.equalsIgnoreCase (valueText))
    {
        return "\"" + valueText + "\" is not a value of " + key;
    }
    return {};
}

juce::String PluginSession::setParameter (const juce::String& key, const juce::String& valueText, juce::String& note)
{
    auto* parameter = findParameter (key);
    if (parameter == nullptr)
        return "the plug-in has no parameter \"" + key + "\" (see --list-parameters)";

    float normalised = 0.0f;
    const auto error = normalisedValueFor (*parameter, key, valueText, normalised, note);
    if (error.isEmpty())
        parameter->setValue (normalised);
    return error;
}

void PluginSession::flushParameters()
{
    // An empty block: both VST3 and LV2 hand queued parameter changes to the
    // audio side without processing any audio.
    juce::AudioBuffer<float> empty (juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels()), 0);
    juce::MidiBuffer midi;
    instance->processBlock (empty, midi);
}

const ParameterSpec* PluginSession::specOf (const juce::AudioProcessorParameter& parameter)
{
    const auto hostId = hostIdOf (parameter);
    for (const auto& spec : tamborel::parameterTable())
        if (hostIdNames (hostId, spec.id))
            return &spec;
    return nullptr;
}

int PluginSession::listingNumberOf (const juce::AudioProcessorParameter& parameter)
{
    // One numbering whatever the format: the parameter's place in the
    // plug-in's own table, the order in which it creates them and a VST3 host
    // shows them, counted from 0. A host numbers an LV2's parameters its own
    // way (RDF has no order; JUCE sorts them by URI, after the "enabled"
    // port). A parameter the table does not know (another revision's
    // plug-in) comes after the table's, in the host's order.
    const auto& table = tamborel::parameterTable();
    if (const auto* spec = specOf (parameter))
        return (int) (spec - table.data());
    return (int) table.size() + parameter.getParameterIndex();
}

juce::String PluginSession::userIdOf (const juce::AudioProcessorParameter& parameter)
{
    if (const auto* spec = specOf (parameter))
        return spec->id;
    return hostIdOf (parameter);
}

juce::String PluginSession::listedValueOf (const juce::AudioProcessorParameter& parameter) const
{
    const auto* spec = specOf (parameter);
    if (spec == nullptr)
        return parameter.getCurrentValueAsText();

    // Each format shows its own text (a VST3 the plug-in's, with its own
    // decimals; JUCE's LV2 hosting a float of its own), so the listing works
    // the plain value out and writes it one way. A VST3 host holds the
    // plug-in's own normalised value; JUCE's LV2 hosting holds the plain value
    // and normalises it linearly over the description's range, which is the
    // table's (the LV2 description test holds them equal).
    const auto normalised = parameter.getValue();
    const auto plain = formatName == "LV2" ? (double) spec->minimum + (double) normalised * ((double) spec->maximum - (double) spec->minimum)
                                           : (double) tamborel::rangeOf (*spec).convertFrom0to1 (normalised);
    return listedValueText (*spec, plain);
}

juce::String PluginSession::listedValueText (const ParameterSpec& spec, double plain)
{
    if (! std::isfinite (plain))
        return "nan";
    plain = juce::jlimit ((double) spec.minimum, (double) spec.maximum, plain);

    if (spec.kind == ParameterKind::choice)
        return tamborel::followModeNames()[juce::jlimit (0, tamborel::followModeNames().size() - 1, juce::roundToInt (plain))];
    if (spec.kind == ParameterKind::toggle)
        return plain >= 0.5 ? "On" : "Off";

    int decimals = 0;
    if (spec.step > 0.0f)
    {
        // On the parameter's own grid, with as many decimals as its step has.
        const auto step = (double) spec.step;
        plain = juce::jlimit ((double) spec.minimum, (double) spec.maximum,
                              (double) spec.minimum + step * std::round ((plain - (double) spec.minimum) / step));
        decimals = juce::jmax (0, (int) std::ceil (-std::log10 (step) - 1.0e-6));
    }
    else if (plain != 0.0)
    {
        // A stepless (logarithmic) value carries the rounding of its
        // normalised form, a few parts in ten million: five significant
        // digits hide it in both formats alike.
        constexpr int significantDigits = 5;
        decimals = juce::jmax (0, significantDigits - 1 - (int) std::floor (std::log10 (std::abs (plain))));
    }

    char buffer[64];
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer), plain, std::chars_format::fixed, decimals);
    auto text = juce::String (buffer, (size_t) (written.ptr - buffer));
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text == "-0" ? juce::String ("0") : text;
}

juce::String PluginSession::listingLine (const juce::AudioProcessorParameter& parameter, const juce::String& valueText)
{
    juce::String line;
    line << listingNumberOf (parameter) << '\t' << userIdOf (parameter) << '\t' << parameter.getName (1024) << '\t' << valueText << '\t'
         << hostIdOf (parameter) << '\n';
    return line;
}

juce::String PluginSession::describeParameters() const
{
    // The wrapper's own bypass switch (VST3 adds one, LV2 has its "enabled"
    // port) belongs to the host, not to the plug-in's parameter set.
    const auto* bypass = instance->getBypassParameter();
    std::vector<std::pair<int, const juce::AudioProcessorParameter*>> numbered;
    for (const auto* parameter : instance->getParameters())
        if (parameter != bypass)
            numbered.emplace_back (listingNumberOf (*parameter), parameter);
    std::sort (numbered.begin(), numbered.end());

    juce::String text;
    for (const auto& numberedParameter : numbered)
        text << listingLine (*numberedParameter.second, listedValueOf (*numberedParameter.second));
    return text;
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

bool PluginSession::loadState (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock data;
    if (! file.existsAsFile() || ! file.loadFileAsData (data))
    {
        error = "cannot read the state file " + file.getFullPathName();
        return false;
    }
    if (data.getSize() == 0)
    {
        error = "the state file " + file.getFullPathName() + " is empty";
        return false;
    }
    instance->setStateInformation (data.getData(), (int) data.getSize());
    return true;
}

bool PluginSession::saveState (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock data;
    instance->getStateInformation (data);
    if (data.getSize() == 0)
    {
        error = "the plug-in gave an empty state";
        return false;
    }
    return writeFileSafely (file, data, error);
}

// ---------------------------------------------------------------------------
// Rendering
// ---------------------------------------------------------------------------

juce::AudioBuffer<float> PluginSession::render (const juce::AudioBuffer<float>& input, RenderPlayHead* playHead)
{
    auto& plugin = *instance;
    plugin.setPlayHead (playHead);

    const auto latency = juce::jmax (0, plugin.getLatencySamples());
    const auto inputLength = input.getNumSamples();
    const auto total = inputLength + latency;
    const auto workChannels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 1);

    juce::AudioBuffer<float> output (numChannels, inputLength);
    output.clear();
    juce::AudioBuffer<float> work (workChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < total; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, total - start);
        work.clear();
        for (int c = 0; c < plugin.getTotalNumInputChannels(); ++c)
        {
            // A mono file into a stereo plug-in feeds both inputs.
            const auto source = juce::jmin (c, input.getNumChannels() - 1);
            const auto available = juce::jlimit (0, length, inputLength - start);
            if (available > 0)
                work.copyFrom (c, 0, input, source, start, available);
        }

        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), workChannels, length);
        midi.clear();
        plugin.processBlock (block, midi);

        // Drop the first `latency` samples so the output lines up with the input.
        for (int i = 0; i < length; ++i)
        {
            const auto target = start + i - latency;
            if (target < 0 || target >= inputLength)
                continue;
            for (int c = 0; c < numChannels; ++c)
                output.setSample (c, target, block.getSample (juce::jmin (c, workChannels - 1), i));
        }

        if (playHead != nullptr)
            playHead->advance (length);
    }

    plugin.setPlayHead (nullptr);
    return output;
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool readAudioFile (const juce::File& file, juce::AudioBuffer<float>& audio, double& rate, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "input file not found: " + file.getFullPathName();
        return false;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        error = "cannot read " + file.getFullPathName() + " as audio";
        return false;
    }
    if (reader->numChannels < 1 || reader->numChannels > 2)
    {
        error = file.getFullPathName() + " has " + juce::String (reader->numChannels) + " channels; the plug-in takes mono or stereo";
        return false;
    }
    if (reader->lengthInSamples > (juce::int64) std::numeric_limits<int>::max())
    {
        error = file.getFullPathName() + " is too long";
        return false;
    }

    audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    if (! reader->read (&audio, 0, (int) reader->lengthInSamples, 0, true, true))
    {
        error = "cannot read the samples of " + file.getFullPathName();
        return false;
    }
    rate = reader->sampleRate;
    return true;
}

bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int bitsPerSample, juce::String& error)
{
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (file);
    {
        auto stream = temporary.getFile().createOutputStream();
        if (stream == nullptr)
        {
            error = "cannot write " + file.getFullPathName();
            return false;
        }

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> streamForWriter (stream.release());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (streamForWriter.get(), rate, (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
        if (writer == nullptr)
        {
            error = "cannot write a " + juce::String (bitsPerSample) + "-bit WAV file at " + juce::String (rate) + " Hz";
            return false;
        }
        streamForWriter.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        {
            error = "writing " + file.getFullPathName() + " failed";
            return false;
        }
        if (! writer->flush())
        {
            error = "writing " + file.getFullPathName() + " failed";
            return false;
        }
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot move the output into place at " + file.getFullPathName();
        return false;
    }
    return true;
}

bool writeFileSafely (const juce::File& file, const juce::MemoryBlock& data, juce::String& error)
{
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (file);
    if (! temporary.getFile().replaceWithData (data.getData(), data.getSize()) || ! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }
    return true;
}
} // namespace tamborel::render
