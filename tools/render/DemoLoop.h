#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamborel::render
{
/** A stereo loop made in code, so a render needs no audio file: a drum pattern
    (kick, snare, closed hi-hat) over a four-bar chord progression, at the given
    tempo. The same arguments always give the same samples. Peak below 0.9. */
juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double tempo, double seconds);
} // namespace tamborel::render
