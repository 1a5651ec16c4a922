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

    /** The factor applyGain multiplies by: 1 where it leaves the samples alone. */
    float gainFactor (float decibels) noexcept
    {
        if (! (std::abs (decibels) > 0.001f))
            return 1.0f;
        const auto gain = decibelGain (decibels);
        return std::isfinite (gain) ? gain : 1.0f;
    }

    /** Each sample's gainFactor for a dB setting as it sweeps. */
    void fillGainFactors (float* factors, const SweptPair::Snapshot& decibels, const float* progressAt, int length) noexcept
    {
        if (! decibels.moves)
        {
            std::fill (factors, factors + length, gainFactor (decibels.start));
            return;
        }
        for (int k = 0; k < length; ++k)
            factors[k] = gainFactor (decibels.at (progressAt[k]));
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

template <int channels>
void LimiterModule::Stage::processStretches (float* const* samples, float* envelopes, int length) const noexcept
{
    const auto attack = attackCoefficient, release = releaseCoefficient;
    // Attack is never slower than release (2 ms against 200 ms, and 0.001 ms
    // against at least 1 ms), but for rates no host uses.
    if (! (attack <= release))
    {
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k < length; ++k)
                samples[c][k] = process (samples[c][k], envelopes[c]);
        return;
    }

    // The envelope runs on from sample to sample; each gain depends on its own
    // envelope value alone. So the envelopes come first, the channels' chains
    // side by side, then the power of every sample above the threshold in a
    // pass of its own, where the calls overlap and no branch guesses which
    // samples those are. (A gain of 1 leaves its sample as it is.)
    constexpr auto lanes = static_cast<std::size_t> (channels), columns = static_cast<std::size_t> (stretchLength);
    float envelopeAt[lanes][columns];
    int above[lanes][columns];
    int count[lanes] {};
    float running[lanes];
    std::copy (envelopes, envelopes + channels, running);
    for (int k = 0; k < length; ++k)
        for (int c = 0; c < channels; ++c)
        {
            // A level above the envelope makes (envelope - level) negative,
            // where the smaller (attack) coefficient gives the larger product,
            // and the larger one otherwise: the greater product is the one
            // process() chooses, picked without a branch to guess.
            const auto level = std::abs (samples[c][k]);
            const auto difference = running[c] - level;
            running[c] = level + std::max (attack * difference, release * difference);
            envelopeAt[c][k] = running[c];
            above[c][count[c]] = k;
            count[c] += running[c] < threshold ? 0 : 1;
        }
    std::copy (running, running + channels, envelopes);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < count[c]; ++i)
        {
            const auto k = above[c][i];
            samples[c][k] = std::pow (envelopeAt[c][k] * thresholdInverse, ratioInverse - 1.0f) * samples[c][k];
        }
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

void LimiterModule::fillVolumes (StretchBlend& blend, int length) noexcept
{
    // What getNextValue gives at every sample: the target once the glide is over.
    if (! outputVolume.isSmoothing())
    {
        std::fill (blend.volume, blend.volume + length, outputVolume.getTargetValue());
        return;
    }
    for (int k = 0; k < length; ++k)
        blend.volume[k] = outputVolume.getNextValue();
}

void LimiterModule::setBlend (StretchBlend& blend, int k, float mixPercent) noexcept
{
    blend.blends[k] = mixPercent < 99.9f;
    blend.wet[k] = limitTo (mixPercent * 0.01f, 0.0f, 1.0f);
    blend.dry[k] = 1.0f - blend.wet[k];
}

template <int channels>
void LimiterModule::limitChannels (float* const* samples, int firstChannel, int length, const StretchBlend& blend) noexcept
{
    constexpr auto lanes = static_cast<std::size_t> (channels), columns = static_cast<std::size_t> (stretchLength);
    float limited[lanes][columns];
    float* rows[lanes];
    for (int c = 0; c < channels; ++c)
    {
        rows[c] = limited[c];
        for (int k = 0; k < length; ++k)
            limited[c][k] = isFiniteSample (samples[c][k]) ? samples[c][k] : 0.0f;
    }
    firstStage.processStretches<channels> (rows, firstEnvelope.data() + firstChannel, length);
    secondStage.processStretches<channels> (rows, secondEnvelope.data() + firstChannel, length);

    for (int c = 0; c < channels; ++c)
        for (int k = 0; k < length; ++k)
        {
            // Clipped as the framework limiter closes, then anything not finite silenced.
            const auto clipped = juce::jmax (juce::jmin (limited[c][k] * blend.volume[k], 1.0f), -1.0f);
            const auto closed = isFiniteSample (clipped) ? clipped : 0.0f;
            const auto original = samples[c][k];
            samples[c][k] = ! blend.blends[k] ? closed : (isFiniteSample (original) ? closed * blend.wet[k] + original * blend.dry[k] : 0.0f);
        }
}

template <typename ChannelStart>
void LimiterModule::limitStretch (ChannelStart channelStart, int numChannels, int length, const StretchBlend& blend) noexcept
{
    // Two channels at a time, so that their envelopes run side by side.
    for (int c = 0; c < numChannels; c += 2)
    {
        float* const pair[] { channelStart (c), c + 1 < numChannels ? channelStart (c + 1) : nullptr };
        if (pair[1] != nullptr)
            limitChannels<2> (pair, c, length, blend);
        else
            limitChannels<1> (pair, c, length, blend);
    }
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

    StretchBlend blend;
    for (int k = 0; k < stretchLength; ++k)
        setBlend (blend, k, m);
    const auto length = (int) piece.getNumSamples();
    for (int start = 0; start < length; start += stretchLength)
    {
        const auto count = std::min (stretchLength, length - start);
        fillVolumes (blend, count);
        limitStretch ([&piece, start] (int c) { return piece.getChannelPointer ((size_t) c) + start; }, (int) piece.getNumChannels(), count, blend);
    }

    applyGain (piece, settings.outputDb);
}

void LimiterModule::closeEverySample (float* const* samples, int numChannels, int start, int length, const ChainPosition* positionsAfter) noexcept
{
    if (getPreparedBlockSize() == 0 || numChannels <= 0 || (size_t) numChannels > firstEnvelope.size())
        return;

    for (int from = 0; from < length; from += stretchLength)
    {
        const auto count = std::min (stretchLength, length - from);
        if (closeStretchInStages (samples, numChannels, start + from, count, positionsAfter + from))
            continue;
        for (int k = 0; k < count; ++k)
            process (juce::dsp::AudioBlock<float> (samples, (size_t) numChannels, (size_t) (start + from + k), 1), positionsAfter[from + k]);
    }
}

bool LimiterModule::closeStretchInStages (float* const* samples, int numChannels, int start, int length, const ChainPosition* positionsAfter) noexcept
{
    // A moving threshold or release re-derives the stages between samples (and
    // a NaN one counts as moving, since it would re-derive them every sample).
    const auto thresholdNow = threshold.snapshot(), releaseNow = release.snapshot();
    if (thresholdNow.moves || releaseNow.moves)
        return false;

    const auto currentFollow = getFollow();
    float progressAt[stretchLength];
    for (int k = 0; k < length; ++k)
    {
        const auto& at = positionsAfter[k];
        progressAt[k] = moduleProgress (currentFollow, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
    }

    // Every sample must reach the stages: a dry one (or a NaN mix) would leave
    // the envelopes and the make-up glide where they are for that sample.
    const auto mixNow = mix.snapshot();
    for (int k = 0; k < length; ++k)
        if (! (std::abs (mixNow.at (progressAt[k])) >= 0.001f))
            return false;

    // The same at every sample, so only the first call can change anything.
    applyLimits (thresholdNow.start, releaseNow.start);

    StretchBlend blend;
    for (int k = 0; k < length; ++k)
        setBlend (blend, k, mixNow.at (progressAt[k]));
    fillVolumes (blend, length);

    float inputGains[stretchLength], outputGains[stretchLength];
    fillGainFactors (inputGains, input.snapshot(), progressAt, length);
    fillGainFactors (outputGains, output.snapshot(), progressAt, length);

    for (int c = 0; c < numChannels; ++c)
        for (int k = 0; k < length; ++k)
            samples[c][start + k] *= inputGains[k];
    limitStretch ([samples, start] (int c) { return samples[c] + start; }, numChannels, length, blend);
    for (int c = 0; c < numChannels; ++c)
        for (int k = 0; k < length; ++k)
            samples[c][start + k] *= outputGains[k];
    return true;
}
} // namespace tamborel
