#pragma once

// Driving a chain module one sample at a time, for tests that read worked
// numbers straight off `process`.

#include <cmath>

namespace tamborel::test
{
/** Positions for a module driven one sample at a time: progress 0 unless asked. */
struct Positions
{
    int slicePosition = 0, sliceLength = 1000, refreshCounter = 0, refreshLength = 2000;
};

template <typename Module>
float step (Module& module, float sample, int channel = 0, Positions at = {})
{
    return module.process (sample, channel, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
}

template <typename Module>
void prepareAt (Module& module, double sampleRate = 48000.0, int channels = 2)
{
    module.prepare ({ sampleRate, 512, (juce::uint32) channels });
    module.reset();
}

inline float gainOf (float decibels) { return std::pow (10.0f, decibels / 20.0f); }
} // namespace tamborel::test
