/*
 * Measures loudness by running each channel through two biquads, a high shelf and then a low cut,
 * and converting the summed mean squares to decibels. The coefficients are derived from the sample
 * rate, and every channel starts with fresh stages, so no filter history leaks between channels.
 */
#include "Loudness.h"

#include <cmath>

namespace tamborel::test
{
namespace
{
/** A biquad in direct form I, normalised so that a0 is 1. */
struct KWeightingStage
{
    // The factories below fill these by position, so their order matters.
    double b0, b1, b2, a1, a2;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process (double x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // Older values move first, or x1 would be overwritten before x2 takes it.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages' analogue prototypes, from which the standard's 48 kHz
// coefficients follow by the bilinear transform; any other rate gets its own.
KWeightingStage highShelf (double sampleRate)
{
    constexpr double frequency = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const auto k = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    // The gain at the top of the band, about 1.585; at 0 Hz the coefficients give exactly 1.
    const auto vh = std::pow (10.0, gainDb / 20.0);
    const auto vb = std::pow (vh, 0.4996667741545416);
    const auto a0 = 1.0 + k / q + k * k;
    return { (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
             (1.0 - k / q + k * k) / a0 };
}

KWeightingStage lowCut (double sampleRate)
{
    constexpr double frequency = 38.13547087602444, q = 0.5003270373238773;
    const auto k = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto a0 = 1.0 + k / q + k * k;
    // The numerator cancels any constant offset. It is not divided by a0, leaving a gain near
    // 1.005 at 48 kHz high up.
    return { 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0 };
}
} // namespace

double ungatedLoudness (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const auto numSamples = buffer.getNumSamples();
    if (numSamples == 0)
        return -200.0;

    double sumOfMeanSquares = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto shelf = highShelf (sampleRate);
        auto cut = lowCut (sampleRate);
        const auto* samples = buffer.getReadPointer (c);
        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto weighted = cut.process (shelf.process (samples[i]));
            sum += weighted * weighted;
        }
        sumOfMeanSquares += sum / numSamples;
    }
    // A sum of 0.1 gives -10.691; zero has no logarithm, hence the floor.
    return sumOfMeanSquares > 0.0 ? -0.691 + 10.0 * std::log10 (sumOfMeanSquares) : -200.0;
}
} // namespace tamborel::test
