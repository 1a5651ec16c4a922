#include "Vibrato.h"

namespace tamborel
{
void VibratoModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    bufferLength = juce::jmax (0, (int) sampleRate) + (int) spec.maximumBlockSize;
    delayBuffer.setSize (2, bufferLength, false, true, false);
    reset();
}

void VibratoModule::reset()
{
    delayBuffer.clear();
    writeIndex = 0;
    lfoPhase = 0.0;
    frameDelay = 0.0;
}

float VibratoModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f || bufferLength < 3 || ! (sampleRate > 0.0f))
        return u * outputGain (output.swept (p));

    const auto line = channel == 0 ? 0 : 1;

    if (channel == 0)
    {
        const auto swing = (oscillatorSine (lfoPhase) + 1.0) * 0.5;
        const auto delay = (double) depth.swept (p) * 0.01 * maximumDelaySeconds * swing * (double) sampleRate;
        frameDelay = delay > 0.0 ? juce::jmin (delay, (double) (bufferLength - 2)) : 0.0;
    }

    // Channel 1 writes one index further on than channel 0 did in this frame,
    // so reading frameDelay behind its own write gives it the same delay.
    const auto channelWrite = channel == 0 ? writeIndex : nextIndex (writeIndex, bufferLength);
    auto* data = delayBuffer.getWritePointer (line);
    // A non-finite sample would be read back for up to a second: keep it out of the line.
    data[channelWrite] = std::isfinite (u) ? u : 0.0f;

    auto y = u;
    if (frameDelay > 0.0)
    {
        auto readPosition = (double) channelWrite - frameDelay;
        if (readPosition < 0.0)
            readPosition += (double) bufferLength;
        const auto i0 = wrapIndex ((int) readPosition, bufferLength);
        const auto i1 = nextIndex (i0, bufferLength);
        const auto fraction = (float) juce::jlimit (0.0, 1.0, readPosition - std::floor (readPosition));
        y = (1.0f - fraction) * data[i0] + fraction * data[i1];
    }

    if (channel == 0)
    {
        lfoPhase += lfoStep (limitTo (rate.swept (p), 0.01f, 50.0f), sampleRate);
        if (lfoPhase > juce::MathConstants<double>::twoPi)
            lfoPhase -= juce::MathConstants<double>::twoPi;
        writeIndex = nextIndex (writeIndex, bufferLength);
    }

    return u + (y * outputGain (output.swept (p)) - u) * (wetMix * 0.01f);
}
} // namespace tamborel
