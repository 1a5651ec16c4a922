/*
 * Widens the signal by adding a delayed, high-passed average of the channels to even channels and
 * subtracting it from odd ones. Both entry points work out a frame's settings and pass each sample
 * through spreadSample. The smoothers, filter and delay line are shared by all channels and
 * advance on every channel's call, so the order of calls shapes the output. prepare() sizes the
 * line and must come before processing.
 */
#include "Spreader.h"

#include <complex>

namespace tamborel
{
// Everything is already divided by a0, which is why it is stored as 1. The b terms c, -2c and c
// add up to exactly zero, so a constant input is blocked completely.
std::array<double, 6> SpreadHighPass::design (double sampleRate) noexcept
{
    const auto k = std::tan (10.0 * juce::MathConstants<double>::pi / sampleRate);
    const auto root2 = juce::MathConstants<double>::sqrt2;
    const auto c = 1.0 / (1.0 + root2 * k + k * k);
    return { c, -2.0 * c, c, 1.0, 2.0 * c * (k * k - 1.0), c * (1.0 - root2 * k + k * k) };
}

void SpreadHighPass::setSampleRate (double sampleRate) noexcept
{
    coefficients = design (sampleRate);
}

float SpreadHighPass::process (float input) noexcept
{
    const auto& [b0, b1, b2, a0, a1, a2] = coefficients;
    juce::ignoreUnused (a0);
    const auto x = (double) input;
    const auto y = b0 * x + state1;
    // state1 takes the old state2, so it must be updated first.
    state1 = b1 * x - a1 * y + state2;
    state2 = b2 * x - a2 * y;
    return (float) y;
}

// Here z stands for one sample of delay, the inverse of the usual z. The rate should match the one
// the coefficients were designed for; at 10 Hz the result is then about 0.707.
double SpreadHighPass::magnitudeAt (double frequency, double sampleRate) const noexcept
{
    const auto& [b0, b1, b2, a0, a1, a2] = coefficients;
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
    return std::abs ((b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z));
}

void SpreaderModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    channelCount = (int) spec.numChannels;
    delayLine.setMaximumDelayInSamples (juce::jmax (0, (int) (sampleRate * 0.03f)));
    highPass.reset();
    highPass.setSampleRate (sampleRate);

    // After preparation the width and mix rise from 0.
    for (auto* smoother : { &widthSmoother, &mixSmoother })
    {
        smoother->setRampLength ((int) std::floor (sampleRate * 0.02f));
        smoother->snapTo (smoother->getTargetValue());
        // The reset below snaps to this 0 before aiming at the settings, which produces the rise.
        smoother->setTargetValue (0.0f);
    }
    reset();
}

// Jumps each smoother to its last target, then ramps from there to the current setting.
void SpreaderModule::reset()
{
    if (! (sampleRate > 0.0f))
        return;

    for (auto* smoother : { &widthSmoother, &mixSmoother })
    {
        smoother->setRampLength ((int) std::floor (sampleRate * 0.02f));
        smoother->snapTo (smoother->getTargetValue());
    }
    widthSmoother.setTargetValue (width.get());
    mixSmoother.setTargetValue (mix.get());

    // The line keeps the size prepare gave it; a reset only empties it.
    delayLine.reset();
    // Takes the first step of the width ramp to give the emptied line its starting delay.
    delayLine.setDelay (spreadDelay (widthSmoother.getNextValue(), sampleRate, delayLine.getMaximumDelayInSamples()));
    highPass.reset();
    highPass.setSampleRate (sampleRate);
    lastInput = { 0.0f, 0.0f };
    lastInputHeld = { 0, 0 };
}

// At 48 kHz, width 0 gives 2 ms or 96 samples, and width 100 gives 8.5 ms or 408 samples.
float spreadDelay (float smoothedWidth, float sampleRate, int maximumDelay) noexcept
{
    const auto delay = (smoothedWidth / 100.0f * 0.5f * 0.013f + 0.002f) * sampleRate;
    return limitTo (delay, 0.0f, (float) maximumDelay);
}

SpreaderModule::Frame SpreaderModule::frameAt (float p, const SettingsNow& now) noexcept
{
    return { inputGain (now.input.at (p)), outputGain (now.output.at (p)), now.width.at (p), now.mix.at (p) };
}

float SpreaderModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto frame = frameAt (p, settingsNow());
    return spreadSample (sample * frame.inputGain, channel, frame) * frame.outputGain;
}

void SpreaderModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto frame = frameAt (progressAt[k], now);
        // Channels must stay the inner loop, because each call averages its sample with the other
        // channel's latest one.
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& sample = chunk.channel (c)[k];
            sample = spreadSample (sample * frame.inputGain, c, frame) * frame.outputGain;
        }
    }
}

float SpreaderModule::spreadSample (float x, int channel, const Frame& frame) noexcept
{
    widthSmoother.setTargetValue (frame.width);
    mixSmoother.setTargetValue (frame.mixPercent);

    const auto slot = (size_t) (channel == 0 ? 0 : 1);
    // A NaN or infinity here would otherwise stay in the filter's memory.
    lastInput[slot] = finiteOrZero (x);
    lastInputHeld[slot] = 1;
    // Only slots filled since the reset count. A first left sample of 0.4 averages to 0.4; a right
    // one of 0.2 then gives 0.3.
    const auto mono = (lastInput[0] + lastInput[1]) / (float) (lastInputHeld[0] + lastInputHeld[1]);

    const auto highPassed = highPass.process (mono);
    delayLine.pushSample (highPassed);
    // A few multiplications: cheaper than asking whether the width moved.
    const auto delay = spreadDelay (widthSmoother.getNextValue(), sampleRate, delayLine.getMaximumDelayInSamples());
    // A delay the line already holds needs no new setting (a negative one keeps it).
    const auto delayed = delayLine.popSample (delay == delayLine.getDelay() ? -1.0f : delay);

    const auto s = mixSmoother.getNextValue();
    const auto wet = channel % 2 == 0 ? x + delayed : x - delayed;
    // x is in both parts, so a mix of 25 gives x plus or minus a quarter of the delayed copy.
    const auto out = wet * s / 100.0f + x * (1.0f - s / 100.0f);
    return out;
}
} // namespace tamborel
