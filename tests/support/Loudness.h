#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamborel::test
{
/** Loudness in LUFS as ITU-R BS.1770 weighs it: each channel K-weighted (the
    head's high shelf and the revised low-frequency B curve, so bass counts
    less than presence), the channels' mean squares summed with weight 1, over
    the whole buffer and without gating. Silence gives -200. */
double ungatedLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate);
} // namespace tamborel::test
