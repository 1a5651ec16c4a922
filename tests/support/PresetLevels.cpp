/*
 * Builds the signals for preset level checks and measures what a factory preset does to them. The
 * preset manager acts on the same processor that rendering plays and refreshSeconds reads, so load
 * must come first for either to describe a chosen preset.
 */
#include "PresetLevels.h"

#include "Loudness.h"
#include "MusicSignals.h"
#include "render/DemoLoop.h"

namespace tamborel::test
{
const std::vector<LevelSignal>& levelSignals()
{
    static const std::vector<LevelSignal> signals {
        { "PinkNoise", false, pinkNoise },
        { "WhiteNoise", false, whiteNoise },
        { "Drums", false, drumLoop },
        { "SineSweeps", false, sineSweeps },
        { "Cymbals", false, cymbals },
        { "DemoLoop", true, [] (double sampleRate, double seconds) { return render::makeDemoLoop (sampleRate, 120.0, seconds); } },
        { "Breakbeat", true, breakbeat },
        { "FullMix", true, fullMix },
    };
    return signals;
}

juce::AudioBuffer<float> openingAtPeak (const juce::AudioBuffer<float>& buffer, int numSamples, float peak)
{
    juce::AudioBuffer<float> opening (buffer.getNumChannels(), numSamples);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        opening.copyFrom (c, 0, buffer, c, 0, numSamples);
    // The gain comes from the opening's own peak, so the opening needs a non-zero sample: a
    // measured 0.5 and a target of 0.25 give a gain of 0.5.
    opening.applyGain (peak / peakOf (opening));
    return opening;
}

// The class declares playing before manager, so the processor exists when manager receives its
// reference; that declaration order must stay.
FactoryPresetRenderer::FactoryPresetRenderer (double rate, int blockSize)
    : sampleRate (rate), playing (rate, blockSize), manager (*playing.processor)
{
    manager.initializeFactoryPresets();
}

void FactoryPresetRenderer::load (int presetIndex)
{
    manager.loadFactoryPreset (presetIndex);
}

double FactoryPresetRenderer::refreshSeconds() const
{
    const auto& parameters = playing.processor->apvts;
    const auto value = [&parameters] (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); };
    if (value (refreshSyncID) < 0.5f)
        return value (refreshTimeFreeID) * 0.001;
    // 60 / 120 bpm = 0.5 s, so a note of 4 beats lasts 2 s.
    constexpr double secondsPerBeat = 0.5;
    return StutterMainModule::syncNoteBeatsAt ((int) value (refreshTimeBpmID)) * secondsPerBeat;
}

PresetLevel FactoryPresetRenderer::render (const juce::AudioBuffer<float>& input)
{
    playing.restart();
    seedRandomModules (playing);
    // Rendering overwrites its buffer, so it gets a copy and the input stays intact for the
    // loudness comparison.
    output.makeCopyOf (input);
    playing.render (output, playing.blockSize);
    // A NaN or infinite sample would spoil both measurements, so 1000 LU and infinity stand in and
    // exceed any sensible upper limit.
    const auto finite = allFinite (output);
    return { finite ? ungatedLoudness (output, sampleRate) - ungatedLoudness (input, sampleRate) : 1000.0,
             finite ? peakOf (output) : std::numeric_limits<float>::infinity() };
}
} // namespace tamborel::test
