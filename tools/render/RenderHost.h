#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace tamborel
{
struct ParameterSpec;
}

namespace tamborel::render
{
/** A transport for offline renders: a fixed tempo in 4/4, playing (or stopped)
    from sample 0, moved on by the host after every block. */
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    RenderPlayHead (double sampleRate, double tempo, bool playing);

    juce::Optional<PositionInfo> getPosition() const override;

    void advance (int numSamples) noexcept;
    juce::int64 getTimeInSamples() const noexcept { return timeInSamples; }

private:
    double sampleRate, tempo;
    bool playing;
    juce::int64 timeInSamples = 0;
};

/** One plug-in instance loaded from a VST3 or LV2 bundle through JUCE's own
    plug-in hosting, prepared for offline rendering. Message thread only. */
class PluginSession
{
public:
    /** Loads the bundle (format chosen by its extension, .vst3 or .lv2) and
        prepares it for `numChannels` (1 or 2) at the given rate and block size.
        Returns nullptr and fills `error` when that fails. */
    static std::unique_ptr<PluginSession> load (const juce::File& bundle, double sampleRate, int blockSize, int numChannels,
                                                juce::String& error);

    ~PluginSession();

    juce::AudioPluginInstance& getInstance() noexcept { return *instance; }
    const juce::String& getFormatName() const noexcept { return formatName; }
    int getNumChannels() const noexcept { return numChannels; }

    /** The ID a host sees for the parameter (for VST3, JUCE plug-ins publish a number). */
    static juce::String hostIdOf (const juce::AudioProcessorParameter& parameter);

    /** Whether a host ID names the plug-in's textual ID: the same text, the
        hash a JUCE VST3 publishes, or an LV2 URI ending in it. */
    static bool hostIdNames (const juce::String& hostId, const juce::String& textId);

    /** The row of the plug-in's parameter table that the hosted parameter
        is, or null for one the table does not know (another revision's
        plug-in). */
    static const ParameterSpec* specOf (const juce::AudioProcessorParameter& parameter);

    /** The number --list-parameters gives the parameter: its place in the
        plug-in's parameter table, from 0, the same in every format. */
    static int listingNumberOf (const juce::AudioProcessorParameter& parameter);

    /** The ID a user types in `id=value`: the plug-in's own textual ID
        (`mix`), the same in every format; the host's ID for a parameter the
        table does not know. */
    static juce::String userIdOf (const juce::AudioProcessorParameter& parameter);

    /** The parameter's current value as --list-parameters writes it: plain,
        in the parameter's own units, the same text in every format. */
    juce::String listedValueOf (const juce::AudioProcessorParameter& parameter) const;

    /** A plain value as --list-parameters writes it: a menu entry's or a
        switch's label, or the number at the parameter's step (five
        significant digits where it has none), without trailing zeros. The
        text, given back as `id=value`, sets that very value. */
    static juce::String listedValueText (const ParameterSpec& spec, double plainValue);

    /** One line of --list-parameters: number, user's ID, name, the value
        given, and the host's own ID, tab separated. */
    static juce::String listingLine (const juce::AudioProcessorParameter& parameter, const juce::String& valueText);

    /** The parameter whose host ID is `key`; also found by the plug-in's own
        textual ID (which a JUCE VST3 hashes and an LV2 puts after its plug-in
        URI) or by its display name. */
    juce::AudioProcessorParameter* findParameter (const juce::String& key) const;

    /** Sets a parameter to a plain value given as text ("-6", "50", "Refresh"),
        converted through the parameter's own text and normalisation. Returns an
        error text, empty on success; `note` tells when the value was limited. */
    juce::String setParameter (const juce::String& key, const juce::String& valueText, juce::String& note);

    /** The parameter's normalised value for a plain value given as text, as
        setParameter converts it; an error text, empty on success. */
    static juce::String normalisedValueFor (const juce::AudioProcessorParameter& parameter, const juce::String& key,
                                            const juce::String& valueText, float& normalised, juce::String& note);

    bool loadState (const juce::File& file, juce::String& error);
    bool saveState (const juce::File& file, juce::String& error);

    /** Hands pending parameter changes to the plug-in's audio side with an empty
        block, so that state and parameter reads see them. Renders no audio. */
    void flushParameters();

    /** A listingLine with the current value for every parameter, in the
        plug-in's own order; the format wrapper's bypass switch is left out.
        The same text for the VST3 and the LV2 but for the host's IDs. */
    juce::String describeParameters() const;

    /** Runs the input through the plug-in in blocks and returns as many samples
        as the input has; the play head (when given) advances block by block.
        Makes up for any latency the plug-in reports. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, RenderPlayHead* playHead);

private:
    PluginSession() = default;

    juce::AudioPluginFormatManager formats;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String formatName;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int numChannels = 2;
};

/** Reads a whole audio file; false with an error text when it cannot. */
bool readAudioFile (const juce::File& file, juce::AudioBuffer<float>& audio, double& sampleRate, juce::String& error);

/** Writes a WAV file through a temporary file next to it, moved into place only
    when everything was written, so a failed run never leaves half a file. */
bool writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample,
                   juce::String& error);

/** Replaces a file's content through a temporary file, as writeWavFile does. */
bool writeFileSafely (const juce::File& file, const juce::MemoryBlock& data, juce::String& error);
} // namespace tamborel::render
