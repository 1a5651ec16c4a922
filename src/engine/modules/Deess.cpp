#include "Deess.h"

namespace tamborel
{
float deessBandGain (float envelope, float thresholdDb) noexcept
{
    const auto envelopeDb = envelope > 0.0f ? std::max (20.0f * std::log10 (envelope), -100.0f) : -100.0f;
    const auto reductionDb = DeessModule::reductionFactor * (thresholdDb - envelopeDb);
    return reductionDb < 0.0f ? std::pow (10.0f, reductionDb / 20.0f) : 1.0f;
}

// ---------------------------------------------------------------------------

void LinkwitzRileySplit::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    cutoff = -1.0f;
}

void LinkwitzRileySplit::design (float newCutoff) noexcept
{
    cutoff = newCutoff;
    // The same arithmetic, in the same precision, as the framework's filter.
    const auto r2 = (float) std::sqrt (2.0);
    g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    h = (float) (1.0 / (1.0 + r2 * g + g * g));
}

void LinkwitzRileySplit::reset() noexcept
{
    shared1 = shared2 = low3 = low4 = high3 = high4 = 0.0f;
}

// ---------------------------------------------------------------------------

// deessBandGain without its logarithm and power per sample: above the
// threshold the gain falls as the envelope to the power -3/4, which two square
// roots give; the power of the threshold is computed only when it moves.
float DeessModule::bandGain (ChannelState& state, float thresholdDb, bool recompute) noexcept
{
    if (recompute || ! (thresholdDb == state.levelsThresholdDb))
    {
        state.levelsThresholdDb = thresholdDb;
        state.thresholdLevel = std::pow (10.0f, thresholdDb / 20.0f);
        state.unitEnvelopeGain = std::pow (10.0f, reductionFactor * thresholdDb / 20.0f);
    }
    const auto envelope = state.envelope;
    if (! (envelope > state.thresholdLevel))
        return 1.0f;
    const auto root = std::sqrt (envelope);
    return state.unitEnvelopeGain / (root * std::sqrt (root));
}

void DeessModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    channelCount = juce::jmin ((int) spec.numChannels, 2);
    // The crossover's tangent must stay below Nyquist; the settings reach 10 kHz,
    // which only a 22.05 kHz rate brings near it.
    highestCutoff = (float) (spec.sampleRate * 0.49);
    attackCoefficient = std::exp (-1.0f / (sampleRate * 0.0001f));
    releaseCoefficient = std::exp (-1.0f / (sampleRate * 0.01f));
    for (auto& state : channels)
    {
        state.bands.setSampleRate (spec.sampleRate);
        state.frequency.setRampLength ((int) std::floor (sampleRate * 0.05f));
        state.threshold.setRampLength ((int) std::floor (sampleRate * 0.02f));
    }
    reset();
}

void DeessModule::reset()
{
    for (auto& state : channels)
    {
        state.bands.reset();
        state.bands.setCutoff (juce::jmin (freq.get(), highestCutoff));
        state.envelope = 0.0f;
        state.frequency.snapTo (freq.get());
        state.threshold.snapTo (threshold.get());
    }
}

DeessModule::SettingsNow DeessModule::settingsNow() const noexcept
{
    return { input.snapshot(), mix.snapshot(), output.snapshot(), freq.snapshot(), threshold.snapshot() };
}

DeessModule::Frame DeessModule::frameAt (float p, const SettingsNow& now) noexcept
{
    const auto recompute = ! caching;
    return { inputGain (now.input.at (p), recompute), now.mix.at (p), outputGain (now.output.at (p), recompute), now.freq.at (p),
             now.threshold.at (p) };
}

float DeessModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto frame = frameAt (p, settingsNow());
    const auto x = sample * frame.inputGain;
    if (std::abs (frame.mixPercent) < 0.001f)
        return x * frame.outputGain;
    return deessSample (x, stateOf (channel), frame) * frame.outputGain;
}

void DeessModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto frame = frameAt (progressAt[k], now);
        const auto bypassed = std::abs (frame.mixPercent) < 0.001f;
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& sample = chunk.channel (c)[k];
            const auto x = sample * frame.inputGain;
            sample = (bypassed ? x : deessSample (x, stateOf (c), frame)) * frame.outputGain;
        }
    }
}

namespace
{
    /** A smoother's target set, skipping the call when it is already the very
        value (which the smoother would ignore). */
    void retarget (LinearSmoother& smoother, float target) noexcept
    {
        if (! (target == smoother.getTargetValue()))
            smoother.setTargetValue (target);
    }
} // namespace

float DeessModule::deessSample (float x, ChannelState& state, const Frame& frame) noexcept
{
    const auto recompute = ! caching;
    retarget (state.frequency, frame.freq);
    retarget (state.threshold, frame.thresholdDb);
    const auto cutoff = state.frequency.getNextValue();
    const auto thresholdDb = state.threshold.getNextValue();

    state.bands.setCutoff (juce::jlimit (1.0f, highestCutoff, cutoff), recompute);
    float low = 0.0f, high = 0.0f;
    state.bands.process (finiteOrZero (x), low, high);

    const auto level = std::abs (high);
    const auto coefficient = level > state.envelope ? attackCoefficient : releaseCoefficient;
    state.envelope = level + coefficient * (state.envelope - level);

    const auto wet = low + bandGain (state, thresholdDb, recompute) * high;
    const auto fraction = frame.mixPercent / 100.0f;
    return x * (1.0f - fraction) + wet * fraction;
}
} // namespace tamborel
