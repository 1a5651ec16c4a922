#include "MusicSignals.h"

#include "AudioChecks.h"

#include <array>
#include <cmath>

namespace tamborel::test
{
namespace
{
constexpr auto twoPi = juce::MathConstants<double>::twoPi;

juce::AudioBuffer<float> stereoBuffer (double sampleRate, double seconds)
{
    return juce::AudioBuffer<float> (2, (int) (sampleRate * seconds));
}

/** White noise whose second difference keeps only the treble: its power
    rises 12 dB an octave, most of it in the top octaves. */
struct BrightNoise
{
    juce::Random random;
    float previous = 0.0f, beforePrevious = 0.0f;

    explicit BrightNoise (juce::int64 seed) : random (seed) {}

    float next()
    {
        const auto white = random.nextFloat() * 2.0f - 1.0f;
        const auto bright = 0.25f * (white - 2.0f * previous + beforePrevious);
        beforePrevious = previous;
        previous = white;
        return bright;
    }
};
} // namespace

juce::AudioBuffer<float> pinkNoise (double sampleRate, double seconds)
{
    // White noise through Paul Kellet's three-pole filter.
    auto buffer = stereoBuffer (sampleRate, seconds);
    juce::Random random (4242);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f;
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto white = random.nextFloat() * 2.0f - 1.0f;
            b0 = 0.99765f * b0 + white * 0.0990460f;
            b1 = 0.96300f * b1 + white * 0.2965164f;
            b2 = 0.57000f * b2 + white * 1.0526913f;
            buffer.setSample (c, i, b0 + b1 + b2 + white * 0.1848f);
        }
    }
    return buffer;
}

juce::AudioBuffer<float> whiteNoise (double sampleRate, double seconds)
{
    auto buffer = stereoBuffer (sampleRate, seconds);
    juce::Random random (777);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

juce::AudioBuffer<float> drumLoop (double sampleRate, double seconds)
{
    auto buffer = stereoBuffer (sampleRate, seconds);
    const auto beat = (int) (sampleRate * 0.5);
    juce::Random random (99);
    float previousNoise = 0.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        const auto inBeat = (i % beat) / sampleRate;
        const auto inSixteenth = (i % (beat / 4)) / sampleRate;
        const auto beatNumber = (i / beat) % 4;
        const auto noise = random.nextFloat() * 2.0f - 1.0f;

        const auto kickPhase = twoPi * (50.0 * inBeat + 70.0 * 0.03 * (1.0 - std::exp (-inBeat / 0.03)));
        const auto kick = 0.4 * std::sin (kickPhase) * std::exp (-inBeat / 0.15) + 0.3 * noise * std::exp (-inBeat / 0.004);
        const auto snare = (beatNumber == 1 || beatNumber == 3)
                               ? (0.35 * noise + 0.2 * std::sin (twoPi * 190.0 * inBeat) + 0.1 * std::sin (twoPi * 330.0 * inBeat)) * std::exp (-inBeat / 0.09)
                               : 0.0;
        const auto hat = 0.15 * (noise - previousNoise) * std::exp (-inSixteenth / 0.015);
        const auto pad = 0.04 * (std::sin (twoPi * 220.0 * t) + std::sin (twoPi * 277.2 * t) + std::sin (twoPi * 329.6 * t));
        previousNoise = noise;

        buffer.setSample (0, i, (float) (kick + snare + 0.8 * hat + pad));
        buffer.setSample (1, i, (float) (kick + snare + 1.2 * hat + pad));
    }
    return buffer;
}

juce::AudioBuffer<float> sineSweeps (double sampleRate, double seconds)
{
    // A sweep lasts longer than an eighth note at 120 bpm and does not divide
    // the beat, so slices taken on the beat catch every part of the range.
    constexpr double lowest = 20.0, highest = 20000.0, sweepSeconds = 0.29;
    auto buffer = stereoBuffer (sampleRate, seconds);
    const auto rate = std::log (highest / lowest) / sweepSeconds;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = std::fmod (i / sampleRate, sweepSeconds);
        const auto phase = twoPi * lowest * (std::exp (rate * t) - 1.0) / rate;
        buffer.setSample (0, i, (float) std::sin (phase));
        buffer.setSample (1, i, (float) std::sin (phase));
    }
    return buffer;
}

juce::AudioBuffer<float> cymbals (double sampleRate, double seconds)
{
    static constexpr std::array<double, 8> ridePartials { 3150.0, 4230.0, 5370.0, 6810.0, 8290.0, 10470.0, 12890.0, 15310.0 };
    auto buffer = stereoBuffer (sampleRate, seconds);
    const auto beat = (int) (sampleRate * 0.5);
    const auto sixteenth = beat / 4;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        BrightNoise noise (31 + c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto inBeat = (i % beat) / sampleRate;
            const auto inSixteenth = (i % sixteenth) / sampleRate;
            const auto afterOffBeat = ((i + beat / 2) % beat) / sampleRate;
            const auto inBar = (i % (4 * beat)) / sampleRate;

            double ride = 0.0;
            for (size_t k = 0; k < ridePartials.size(); ++k)
                ride += std::sin (twoPi * ridePartials[k] * inBeat + (double) k * 1.7 + c);
            const auto hiss = (double) noise.next();

            const auto closedHat = 0.6 * hiss * std::exp (-inSixteenth / 0.02);
            const auto openHat = 0.5 * hiss * std::exp (-afterOffBeat / 0.12);
            const auto crash = 0.5 * hiss * std::exp (-inBar / 1.2);
            buffer.setSample (c, i, (float) (closedHat + openHat + crash + 0.04 * ride * std::exp (-inBeat / 0.6)));
        }
    }
    return buffer;
}

std::vector<MusicSignal> musicSignals (double sampleRate, double seconds, float peak)
{
    std::vector<MusicSignal> signals { { "pink noise", pinkNoise (sampleRate, seconds) },
                                       { "white noise", whiteNoise (sampleRate, seconds) },
                                       { "drums", drumLoop (sampleRate, seconds) },
                                       { "sweep", sineSweeps (sampleRate, seconds) },
                                       { "cymbals", cymbals (sampleRate, seconds) } };
    for (auto& signal : signals)
        signal.audio.applyGain (peak / peakOf (signal.audio));
    return signals;
}

double rmsOf (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
    return std::sqrt (sum / juce::jmax (1, buffer.getNumChannels() * buffer.getNumSamples()));
}
} // namespace tamborel::test
