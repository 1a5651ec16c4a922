#include "DemoLoop.h"

#include <array>
#include <cmath>

namespace tamborel::render
{
namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;

double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }

/** Adds one drum hit starting at `start` (in samples) to both channels. */
template <typename Voice>
void addHit (juce::AudioBuffer<float>& buffer, juce::int64 start, double seconds, double sampleRate, float panLeft, float panRight, Voice voice)
{
    const auto length = (juce::int64) (seconds * sampleRate);
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    for (juce::int64 i = 0; i < length && start + i < buffer.getNumSamples(); ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto sample = (float) voice (t);
        left[start + i] += sample * panLeft;
        right[start + i] += sample * panRight;
    }
}
} // namespace

juce::AudioBuffer<float> makeDemoLoop (double sampleRate, double tempo, double seconds)
{
    const auto numSamples = (int) std::ceil (juce::jmax (0.0, seconds) * sampleRate);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    if (numSamples == 0)
        return buffer;

    const auto sixteenth = 60.0 / tempo / 4.0 * sampleRate; // samples per sixteenth note
    const auto totalSixteenths = (int) std::ceil (numSamples / sixteenth);
    juce::Random noise (20240101);

    // Drums, one step per sixteenth: kick on 1 and 3 (and the "and" of 3), snare on 2 and 4, hats on eighths.
    for (int step = 0; step < totalSixteenths; ++step)
    {
        const auto start = (juce::int64) std::llround (step * sixteenth);
        const auto inBar = step % 16;

        if (inBar == 0 || inBar == 8 || inBar == 10)
            addHit (buffer, start, 0.35, sampleRate, 0.8f, 0.8f, [] (double t) {
                // Pitch falls from 150 to 50 Hz; the phase is the integral of that sweep.
                const auto phase = twoPi * (50.0 * t + 100.0 * 0.03 * (1.0 - std::exp (-t / 0.03)));
                return 0.9 * std::sin (phase) * std::exp (-t / 0.09);
            });

        if (inBar == 4 || inBar == 12)
            addHit (buffer, start, 0.25, sampleRate, 0.55f, 0.6f, [&noise] (double t) {
                const auto body = std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.04);
                const auto rattle = (noise.nextFloat() * 2.0f - 1.0f) * std::exp (-t / 0.06);
                return 0.35 * body + 0.4 * rattle;
            });

        if (inBar % 2 == 0)
        {
            const auto accent = inBar % 4 == 2 ? 0.16 : 0.09;
            addHit (buffer, start, 0.05, sampleRate, 0.45f, 0.7f, [&noise, accent] (double t) {
                return accent * (noise.nextFloat() * 2.0f - 1.0f) * std::exp (-t / 0.012);
            });
        }
    }

    // Chords, one per bar: Am7, Fmaj7, C, G, as softened saw voices spread across the stereo field.
    const std::array<std::array<int, 4>, 4> progression { { { 57, 60, 64, 67 }, { 53, 57, 60, 64 }, { 48, 55, 60, 64 }, { 55, 59, 62, 67 } } };
    const auto barLength = sixteenth * 16.0;
    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    std::array<double, 4> phases {};
    std::array<float, 2> smoothed {};
    const auto smoothing = (float) (1.0 - std::exp (-twoPi * 1800.0 / sampleRate));

    for (int i = 0; i < numSamples; ++i)
    {
        const auto bar = (int) (i / barLength);
        const auto inBar = std::fmod ((double) i, barLength) / barLength;
        const auto& chord = progression[(size_t) (bar % 4)];
        // Swell in over the first eighth of the bar and hold; a short dip before the next chord avoids a click.
        const auto envelope = juce::jmin (1.0, inBar * 8.0) * juce::jmin (1.0, (1.0 - inBar) * 40.0);

        float mid[2] = { 0.0f, 0.0f };
        for (size_t voice = 0; voice < chord.size(); ++voice)
        {
            phases[voice] += midiToHz (chord[voice]) / sampleRate;
            phases[voice] -= std::floor (phases[voice]);
            const auto saw = (float) (2.0 * phases[voice] - 1.0);
            const auto pan = (float) voice / 3.0f;
            mid[0] += saw * (1.0f - 0.5f * pan);
            mid[1] += saw * (0.5f + 0.5f * pan);
        }
        for (size_t c = 0; c < 2; ++c)
            smoothed[c] += smoothing * (mid[c] - smoothed[c]);

        left[i] += 0.06f * (float) envelope * smoothed[0];
        right[i] += 0.06f * (float) envelope * smoothed[1];
    }

    // Keep the loop below full scale whatever the tempo makes overlap.
    const auto peak = buffer.getMagnitude (0, numSamples);
    if (peak > 0.85f)
        buffer.applyGain (0.85f / peak);
    return buffer;
}
} // namespace tamborel::render
