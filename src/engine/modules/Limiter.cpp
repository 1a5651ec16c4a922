#include "Limiter.h"

namespace tamborel
{
namespace
{
    /** Multiplies by the gain of a dB setting unless it is (nearly) 0 dB or not finite. */
    void applyGain (const juce::dsp::AudioBlock<float>& block, float decibels) noexcept
    {
        if (! (std::abs (decibels) > 0.001f))
            return;
        const auto gain = decibelGain (decibels);
        if (std::isfinite (gain))
            block.multiplyBy (gain);
    }

    // Finite exactly when the magnitude is at most the largest float (NaN compares false).
    bool isFiniteSample (float value) noexcept { return std::abs (value) <= std::numeric_limits<float>::max(); }
} // namespace

// ---------------------------------------------------------------------------
// The framework limiter's arithmetic, in its order and precision.

void LimiterModule::Stage::design (float thresholdDb, float ratio, float attackMs, float releaseMs, double sampleRate) noexcept
{
    threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;

    const auto expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate;
    const auto coefficient = [expFactor] (float timeMs) { return timeMs < 1.0e-3f ? 0.0f : (float) std::exp (expFactor / timeMs); };
    attackCoefficient = coefficient (attackMs);
    releaseCoefficient = coefficient (releaseMs);
}

float LimiterModule::Stage::process (float input, float& envelope) const noexcept
{
    const auto level = std::abs (input);
    const auto coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
    envelope = level + coefficient * (envelope - level);
    const auto gain = envelope < threshold ? 1.0f : std::pow (envelope * thresholdInverse, ratioInverse - 1.0f);
    return gain * input;
}

void LimiterModule::redesign() noexcept
{
    firstStage.design (-10.0f, 4.0f, 2.0f, 200.0f, limiterSampleRate);
    secondStage.design (limiterThresholdDb, 1000.0f, 0.001f, limiterReleaseMs, limiterSampleRate);

    // The make-up: what the first stage takes off a full-scale input, and the threshold.
    const auto ratioInverse = (float) (1.0 / 4.0);
    auto gain = (float) std::pow (10.0, 10.0 * (1.0 - ratioInverse) / 40.0);
    gain *= juce::Decibels::decibelsToGain (-limiterThresholdDb, -100.0f);
    outputVolume.setTargetValue (gain);
}

void LimiterModule::clearEnvelopes() noexcept
{
    std::fill (firstEnvelope.begin(), firstEnvelope.end(), 0.0f);
    std::fill (secondEnvelope.begin(), secondEnvelope.end(), 0.0f);
    outputVolume.reset (limiterSampleRate, 0.001);
}

void LimiterModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    limiterSampleRate = spec.sampleRate;
    firstEnvelope.assign ((size_t) spec.numChannels, 0.0f);
    secondEnvelope.assign ((size_t) spec.numChannels, 0.0f);
    redesign();
    clearEnvelopes();
    latency = 0;
    appliedThreshold = appliedRelease = std::numeric_limits<float>::quiet_NaN();
    applyLimits (threshold.get(), release.get());
    clearEnvelopes();
}

void LimiterModule::reset()
{
    clearEnvelopes();
}

void LimiterModule::applyLimits (float thresholdDb, float releaseMs) noexcept
{
    const auto newThreshold = limitTo (thresholdDb, -24.0f, 0.0f);
    const auto newRelease = limitTo (releaseMs, 1.0f, 100.0f);
    // Either change re-derives both stages and the make-up.
    if (! (newThreshold == appliedThreshold))
    {
        limiterThresholdDb = appliedThreshold = newThreshold;
        redesign();
    }
    if (! (newRelease == appliedRelease))
    {
        limiterReleaseMs = appliedRelease = newRelease;
        redesign();
    }
}

bool LimiterModule::followsProgress() const noexcept
{
    for (const auto* pair : { &threshold, &release, &input, &mix, &output })
        if (pair->sweeps())
            return true;
    return false;
}

void LimiterModule::process (juce::dsp::AudioBlock<float> block, const ChainPosition& position)
{
    const auto pieceLength = (size_t) getPreparedBlockSize();
    if (pieceLength == 0 || block.getNumChannels() == 0 || block.getNumChannels() > firstEnvelope.size())
        return;

    const auto p = progress (position.slicePosition, position.sliceLength, position.refreshCounter, position.refreshLength);
    const Settings settings { input.swept (p), mix.swept (p), output.swept (p) };
    if (std::abs (settings.mixPercent) >= 0.001f)
        applyLimits (threshold.swept (p), release.swept (p));

    // A block within the prepared size (every one, when the engine closes each
    // sample) is handed on as it is, without a copy.
    if (block.getNumSamples() <= pieceLength)
    {
        processPiece (block, settings);
        return;
    }
    for (size_t start = 0; start < block.getNumSamples(); start += pieceLength)
        processPiece (block.getSubBlock (start, juce::jmin (pieceLength, block.getNumSamples() - start)), settings);
}

float LimiterModule::limitSample (float sample, size_t channel, float volume) noexcept
{
    auto limited = secondStage.process (firstStage.process (isFiniteSample (sample) ? sample : 0.0f, firstEnvelope[channel]), secondEnvelope[channel]);
    // Clipped as the framework limiter closes, then anything not finite silenced.
    const auto clipped = juce::jmax (juce::jmin (limited * volume, 1.0f), -1.0f);
    return isFiniteSample (clipped) ? clipped : 0.0f;
}

void LimiterModule::processPiece (const juce::dsp::AudioBlock<float>& piece, const Settings& settings) noexcept
{
    applyGain (piece, settings.inputDb);

    const auto m = settings.mixPercent;
    if (std::abs (m) < 0.001f)
    {
        applyGain (piece, settings.outputDb);
        return;
    }

    const auto channels = piece.getNumChannels();
    const auto length = piece.getNumSamples();
    const auto blends = m < 99.9f;
    const auto wetFraction = limitTo (m * 0.01f, 0.0f, 1.0f);
    const auto dryFraction = 1.0f - wetFraction;
    // The make-up holds still for a whole piece unless it is gliding as the piece starts.
    const auto volumeGlides = outputVolume.isSmoothing();
    for (size_t i = 0; i < length; ++i)
    {
        const auto volume = volumeGlides ? outputVolume.getNextValue() : outputVolume.getTargetValue();
        for (size_t c = 0; c < channels; ++c)
        {
            auto& sample = piece.getChannelPointer (c)[i];
            const auto original = sample;
            const auto limited = limitSample (original, c, volume);
            sample = ! blends ? limited : (isFiniteSample (original) ? limited * wetFraction + original * dryFraction : 0.0f);
        }
    }

    applyGain (piece, settings.outputDb);
}
} // namespace tamborel
