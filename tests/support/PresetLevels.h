#pragma once

// The factory presets heard as a musician flicking through them hears them:
// each rendered through the whole processor at 120 bpm, with its loudness
// against the dry signal's and its sample peak. The factory preset test holds
// every preset to its rules with these.

#include "AudioChecks.h"
#include "editor/PresetManager.h"

namespace tamborel::test
{
/** A signal the presets' levels are checked on. Music counts for loudness;
    every signal counts for peaks (the coloured ones find what a filter or an
    exciter makes of material that is all bass or all treble). */
struct LevelSignal
{
    const char* name;
    bool isMusic;
    juce::AudioBuffer<float> (*make) (double sampleRate, double seconds);
};

/** Names the signal where a test prints its parameter. */
inline void PrintTo (const LevelSignal& signal, std::ostream* stream)
{
    *stream << signal.name;
}

/** The eight: pink and white noise, a four-on-the-floor drum loop, sine
    sweeps and cymbals, then the music: the render host's demo loop, a
    breakbeat and a full mix. */
const std::vector<LevelSignal>& levelSignals();

/** The first `numSamples` samples of a buffer, copied and scaled to the given
    sample peak: a piece of a signal scaled as a whole could peak lower. */
juce::AudioBuffer<float> openingAtPeak (const juce::AudioBuffer<float>& buffer, int numSamples, float peak);

struct PresetLevel
{
    double loudnessChange; // LU, output against input
    float peak;            // sample peak of the output, full scale 1
};

/** One processor stepping through the factory presets, as in a session. */
class FactoryPresetRenderer
{
public:
    FactoryPresetRenderer (double sampleRate, int blockSize);

    /** Loads a preset; the renders that follow hear it. */
    void load (int presetIndex);

    /** The preset loaded last, -1 before any: a preset that failed to load
        leaves the one before. */
    int loadedPreset() const { return manager.currentPresetIndex; }

    /** The loaded preset's refresh period at 120 bpm, in seconds. */
    double refreshSeconds() const;

    /** Renders the input through the loaded preset from a fresh preparation,
        so no render hears another's tail, with the random modules seeded. */
    PresetLevel render (const juce::AudioBuffer<float>& input);

    const double sampleRate;

private:
    PlayingProcessor playing;
    PresetManager manager;
    juce::AudioBuffer<float> output;
};
} // namespace tamborel::test
