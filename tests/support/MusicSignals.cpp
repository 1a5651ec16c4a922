#include "MusicSignals.h"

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

namespace
{
/** Drum voices, each a sample at a time since its hit; noise comes from the caller. */
struct DrumVoices
{
    /** A kick whose pitch falls from `startHz` to `endHz`, with the beater's
        click and knock, which carry it on small speakers. */
    static double kick (double t, double startHz, double endHz, double decaySeconds, double noise)
    {
        const auto phase = twoPi * (endHz * t + (startHz - endHz) * 0.025 * (1.0 - std::exp (-t / 0.025)));
        const auto beater = 0.3 * noise * std::exp (-t / 0.006) + 0.15 * std::sin (twoPi * 2600.0 * t) * std::exp (-t / 0.01);
        return std::sin (phase) * std::exp (-t / decaySeconds) + beater;
    }

    /** A snare: two body partials under a rattle of noise. */
    static double snare (double t, double noise)
    {
        const auto body = 0.5 * std::sin (twoPi * 180.0 * t) + 0.3 * std::sin (twoPi * 290.0 * t);
        return body * std::exp (-t / 0.05) + 0.7 * noise * std::exp (-t / 0.11);
    }

    /** A clap: three quick bursts of noise, then a short tail. */
    static double clap (double t, double noise)
    {
        const auto burst = std::exp (-std::fmod (t, 0.011) / 0.003) * (t < 0.033 ? 1.0 : 0.0);
        return noise * (burst + 0.6 * std::exp (-t / 0.09));
    }
};

/** Where a time falls on a grid of `steps` per beat at 120 bpm. */
struct GridPosition
{
    int step;          // counted from the start
    double sinceStep;  // seconds since that step began

    GridPosition (double t, int stepsPerBeat)
    {
        const auto stepSeconds = 0.5 / stepsPerBeat;
        step = (int) (t / stepSeconds);
        sinceStep = t - step * stepSeconds;
    }
};
} // namespace

juce::AudioBuffer<float> breakbeat (double sampleRate, double seconds)
{
    // Sixteenth steps in a bar, each with the level of its hit (0: none).
    static constexpr std::array<double, 16> kicks { 1.0, 0, 0, 0, 0, 0, 0.8, 0, 0, 0, 0.9, 0, 0, 0, 0, 0.5 };
    static constexpr std::array<double, 16> snares { 0, 0, 0, 0, 1.0, 0, 0, 0.25, 0, 0.3, 0, 0, 1.0, 0, 0, 0.2 };
    auto buffer = stereoBuffer (sampleRate, seconds);
    juce::Random random (5150);
    BrightNoise hiss (5151);
    // Each voice rings on from its last hit: the times since them, in seconds.
    double sinceKick = 10.0, sinceSnare = 10.0, sinceOpenHat = 10.0;
    double kickLevel = 0.0, snareLevel = 0.0;
    int lastStep = -1;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const GridPosition at (i / sampleRate, 4);
        const auto inBar = (size_t) (at.step % 16);
        if (at.step != lastStep)
        {
            lastStep = at.step;
            if (kicks[inBar] > 0.0)
            {
                sinceKick = 0.0;
                kickLevel = kicks[inBar];
            }
            if (snares[inBar] > 0.0)
            {
                sinceSnare = 0.0;
                snareLevel = snares[inBar];
            }
            if (inBar == 14)
                sinceOpenHat = 0.0;
        }
        const auto noise = random.nextFloat() * 2.0 - 1.0;
        const auto bright = (double) hiss.next();
        const auto closedHat = inBar % 2 == 0 ? 0.5 * bright * std::exp (-at.sinceStep / 0.02) : 0.0;
        const auto openHat = 0.45 * bright * std::exp (-sinceOpenHat / 0.2);
        const auto kick = 0.8 * kickLevel * DrumVoices::kick (sinceKick, 120.0, 58.0, 0.16, noise);
        const auto snare = 0.45 * snareLevel * DrumVoices::snare (sinceSnare, noise);

        buffer.setSample (0, i, (float) (kick + snare + 1.1 * closedHat + 0.8 * openHat));
        buffer.setSample (1, i, (float) (kick + 0.9 * snare + 0.8 * closedHat + 1.1 * openHat));
        const auto step = 1.0 / sampleRate;
        sinceKick += step;
        sinceSnare += step;
        sinceOpenHat += step;
    }
    return buffer;
}

juce::AudioBuffer<float> fullMix (double sampleRate, double seconds)
{
    // One chord a bar, Dm Bb F C: the bass plays its root in eighths, the pad the triad.
    static constexpr std::array<int, 4> roots { 38, 34, 41, 36 };
    static constexpr std::array<std::array<int, 3>, 4> triads { { { 62, 65, 69 }, { 58, 62, 65 }, { 60, 65, 69 }, { 60, 64, 67 } } };
    const auto hz = [] (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); };

    auto buffer = stereoBuffer (sampleRate, seconds);
    juce::Random random (8080);
    BrightNoise hiss (8081);
    double bassPhase = 0.0, subPhase = 0.0, bassLow = 0.0;
    std::array<double, 6> padPhases {};
    std::array<double, 2> padLow {};
    const auto bassSmoothing = 1.0 - std::exp (-twoPi * 500.0 / sampleRate);
    const auto padSmoothing = 1.0 - std::exp (-twoPi * 2200.0 / sampleRate);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = i / sampleRate;
        const GridPosition eighth (t, 2), sixteenth (t, 4);
        const auto bar = (size_t) ((int) (t / 2.0) % 4);
        const auto inBar = std::fmod (t, 2.0);
        const auto noise = random.nextFloat() * 2.0 - 1.0;

        // Bass: a filtered saw with a sine an octave below, plucked every eighth.
        const auto bassHz = hz (roots[bar]) * (eighth.step % 8 == 6 ? 2.0 : 1.0);
        bassPhase += bassHz / sampleRate;
        bassPhase -= std::floor (bassPhase);
        subPhase += 0.5 * bassHz / sampleRate;
        subPhase -= std::floor (subPhase);
        bassLow += bassSmoothing * ((2.0 * bassPhase - 1.0) - bassLow);
        const auto pluck = std::min (1.0, eighth.sinceStep / 0.004) * (0.55 + 0.45 * std::exp (-eighth.sinceStep / 0.08));
        const auto bass = pluck * (0.5 * bassLow + 0.4 * std::sin (twoPi * subPhase));

        // Pad: two detuned saws per note, swelling in over each bar.
        std::array<double, 2> pad {};
        for (size_t voice = 0; voice < padPhases.size(); ++voice)
        {
            const auto detune = voice % 2 == 0 ? 0.997 : 1.003;
            padPhases[voice] += hz (triads[bar][voice / 2]) * detune / sampleRate;
            padPhases[voice] -= std::floor (padPhases[voice]);
            pad[voice % 2] += 2.0 * padPhases[voice] - 1.0;
        }
        const auto swell = std::min (1.0, inBar / 0.3) * std::min (1.0, (2.0 - inBar) / 0.02);
        for (size_t c = 0; c < 2; ++c)
            padLow[c] += padSmoothing * (pad[c] - padLow[c]);

        // Drums: kick on every beat, clap on two and four, hats on the sixteenths.
        const auto inBeat = std::fmod (t, 0.5);
        const auto beatNumber = (int) (t / 0.5) % 4;
        const auto kick = 0.7 * DrumVoices::kick (inBeat, 140.0, 50.0, 0.12, noise);
        const auto clap = (beatNumber == 1 || beatNumber == 3) ? 0.3 * DrumVoices::clap (inBeat, noise) : 0.0;
        const auto hatLevel = sixteenth.step % 2 == 0 ? 0.25 : 0.4;
        const auto hat = hatLevel * hiss.next() * std::exp (-sixteenth.sinceStep / 0.015);

        const auto centre = bass + kick + clap;
        buffer.setSample (0, i, (float) (centre + 0.09 * swell * padLow[0] + 0.9 * hat));
        buffer.setSample (1, i, (float) (centre + 0.09 * swell * padLow[1] + 1.1 * hat));
    }
    return buffer;
}
} // namespace tamborel::test
