#pragma once

// Stereo test material that stands in for what a musician feeds the plug-in:
// noise of two colours, a drum loop, sine sweeps and bright cymbals. Every
// generator is seeded, so a render repeats exactly.

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tamborel::test
{
/** Pink noise (equal power per octave, as music has it roughly), independent per channel. */
juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds);

/** White noise (equal power per hertz: all the treble a source can have), independent per channel. */
juce::AudioBuffer<float> whiteNoise (double sampleRate, double seconds);

/** A drum loop at 120 bpm: a kick with its beater click on every beat, a
    snare on two and four, closed hats on the sixteenths and a quiet pad. */
juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds);

/** Logarithmic sine sweeps from 20 Hz to 20 kHz, one after the other, the
    same in both channels. */
juce::AudioBuffer<float> sineSweeps (double sampleRate, double seconds);

/** Cymbals at 120 bpm: closed hats on the sixteenths, an open hat on the
    off-beats, a ride's metallic partials on the beats and a crash on every
    bar. Nearly all of its energy lies above 3 kHz. */
juce::AudioBuffer<float> cymbals (double sampleRate, double seconds);

struct MusicSignal
{
    const char* name;
    juce::AudioBuffer<float> audio;
};

/** The five, each scaled to the given sample peak. */
std::vector<MusicSignal> musicSignals (double sampleRate, double seconds, float peak);

double rmsOf (const juce::AudioBuffer<float>& buffer);
} // namespace tamborel::test
