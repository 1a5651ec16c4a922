/*
 * Writes the signal into a circular line and reads it back at a fractional distance that a sine
 * keeps changing, which bends the pitch. A wet frame runs in a fixed order: startFrame sets the
 * delay from the current phase, vibratoSample writes and reads for each channel, and finishFrame
 * moves the phase and the write index. Called sample by sample, channel 0 has to come first, as
 * its call does both frame steps.
 */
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
    // Phase 0 is the middle of the swing, not zero delay, so with any depth the first wet reads
    // find the cleared line.
    lfoPhase = 0.0;
    frameDelay = 0.0;
}

float VibratoModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f || ! isReady())
        return u * outputGain (output.swept (p));

    if (channel == 0)
        startFrame (depth.swept (p));
    const auto y = vibratoSample (u, channel, outputGain (output.swept (p)), wetMix * 0.01f);
    // Later channels of this frame still get the right delay: finishFrame leaves frameDelay alone.
    if (channel == 0)
        finishFrame (rate.swept (p));
    return y;
}

void VibratoModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto depthNow = depth.snapshot(), rateNow = rate.snapshot();
    const auto ready = isReady();

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto gainIn = inputGain (inputNow.at (p));
        const auto gainOut = outputGain (outputNow.at (p));
        const auto wetMix = mixNow.at (p);

        // A skipped frame neither writes the line nor moves the LFO; both resume where they
        // stopped.
        if (std::abs (wetMix) < 0.001f || ! ready)
        {
            chunk.applyGains (k, gainIn, gainOut);
            continue;
        }

        startFrame (depthNow.at (p));
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = vibratoSample (x * gainIn, c, gainOut, wetMix * 0.01f);
        }
        finishFrame (rateNow.at (p));
    }
}

void VibratoModule::startFrame (float depthPercent) noexcept
{
    const auto swing = (oscillatorSine (lfoPhase) + 1.0) * 0.5;
    // At 50 % depth, mid-swing and 48 kHz: 0.5 * 0.05 * 0.5 * 48000 = 600 samples.
    const auto delay = (double) depthPercent * 0.01 * maximumDelaySeconds * swing * (double) sampleRate;
    // The comparison also turns a NaN delay into 0, and the cap lets a single wrap bring the read
    // position back into the line.
    frameDelay = delay > 0.0 ? juce::jmin (delay, (double) (bufferLength - 2)) : 0.0;
}

void VibratoModule::finishFrame (float ratePerSecond) noexcept
{
    lfoPhase += lfoStep (limitTo (ratePerSecond, 0.01f, 50.0f), sampleRate);
    if (lfoPhase > juce::MathConstants<double>::twoPi)
        lfoPhase -= juce::MathConstants<double>::twoPi;
    writeIndex = nextIndex (writeIndex, bufferLength);
}

float VibratoModule::vibratoSample (float u, int channel, float gainOut, float wetFraction) noexcept
{
    // Channel 1 writes one index further on than channel 0 did in this frame,
    // so reading frameDelay behind its own write gives it the same delay.
    const auto channelWrite = channel == 0 ? writeIndex : nextIndex (writeIndex, bufferLength);
    auto* data = delayBuffer.getWritePointer (channel == 0 ? 0 : 1);
    // A non-finite sample would be read back for up to a second: keep it out of the line.
    data[channelWrite] = std::isfinite (u) ? u : 0.0f;

    auto y = u;
    if (frameDelay > 0.0)
    {
        // The current sample is already stored, so delays below one sample work: write index 10
        // and delay 0.25 give 9.75, a quarter of sample 9 plus three quarters of sample 10.
        auto readPosition = (double) channelWrite - frameDelay;
        if (readPosition < 0.0)
            readPosition += (double) bufferLength;
        // The position lies in 0 .. bufferLength - 1, where truncation is the floor.
        const auto i0 = wrapIndex ((int) readPosition, bufferLength);
        const auto i1 = nextIndex (i0, bufferLength);
        const auto fraction = (float) juce::jlimit (0.0, 1.0, readPosition - (double) (int) readPosition);
        y = (1.0f - fraction) * data[i0] + fraction * data[i1];
    }

    return u + (y * gainOut - u) * wetFraction;
}
} // namespace tamborel
