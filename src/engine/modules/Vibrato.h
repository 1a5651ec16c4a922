#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

namespace tamborel
{
/** Pitch wobble from a modulated delay.

    The signal is read from a delay line at 0..50 ms behind the write point,
    the delay swung by a sine LFO. Channel 0 uses line 0, every other channel
    line 1. Channel 0 advances the LFO and the shared write index; the other
    channel reuses the delay channel 0 computed for the same sample frame, so a
    mono source stays mono. */
class VibratoModule : public ModuleBase
{
public:
    void setRate (float v) noexcept { rate.set (limitTo (v, 0.1f, 10.0f)); }
    void setRateRange (float v) noexcept { rate.setRange (limitTo (v, 0.1f, 10.0f)); }
    void setDepth (float v) noexcept { depth.set (limitTo (v, 0.0f, 100.0f)); }
    void setDepthRange (float v) noexcept { depth.setRange (limitTo (v, 0.0f, 100.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, the LFO and the delay once per frame. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getRate() const noexcept { return rate; }
    const SweptPair& getDepth() const noexcept { return depth; }

    /** Samples per delay line: one second plus one block. */
    int getBufferLength() const noexcept { return bufferLength; }
    int getNumLines() const noexcept { return delayBuffer.getNumChannels(); }

    static constexpr float maximumDelaySeconds = 0.05f;

private:
    bool isReady() const noexcept { return bufferLength >= 3 && sampleRate > 0.0f; }
    void startFrame (float depthPercent) noexcept;
    void finishFrame (float ratePerSecond) noexcept;
    float vibratoSample (float u, int channel, float gainOut, float wetFraction) noexcept;

    SweptPair rate { 1.0f };
    SweptPair depth { 50.0f };

    // Two lines whatever the channel count: channel 0 and "every other channel".
    juce::AudioBuffer<float> delayBuffer;
    int writeIndex = 0;
    int bufferLength = 0;

    // Double precision: at 192 kHz the read position reaches 2^17, where a
    // float resolves only 1/64 of a sample, and a float phase would drift the
    // slowest rates by several percent.
    double lfoPhase = 0.0;
    CachedPhaseStep lfoStep;
    double frameDelay = 0.0;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
