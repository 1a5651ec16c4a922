#pragma once

// Stereo test material that stands in for what a musician feeds the plug-in:
// noise of two colours, drum loops, sine sweeps, bright cymbals and a full
// mix. Every generator is seeded, so a render repeats exactly.

#include <juce_audio_basics/juce_audio_basics.h>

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

/** A breakbeat at 120 bpm, sparser than drumLoop and with nothing under it: a
    syncopated kick, a snare on two and four with ghost notes between, closed
    hats on the eighths and an open hat before each bar. */
juce::AudioBuffer<float> breakbeat (double sampleRate, double seconds);

/** A full mix at 120 bpm in D minor: an eighth-note bass line with a sub under
    it, a sustained chord pad of detuned saws, and drums (kick, clap, hats). */
juce::AudioBuffer<float> fullMix (double sampleRate, double seconds);
} // namespace tamborel::test
