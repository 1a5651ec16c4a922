#include "Deess.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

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

void LinkwitzRileySplit::processPairs (LinkwitzRileySplit& first, LinkwitzRileySplit& second, const float* firstInputs, const float* secondInputs,
                                       int count, float* firstLows, float* firstHighs, float* secondLows, float* secondHighs) noexcept
{
#if defined(__SSE2__) || defined(_M_X64)
    if (first.g == second.g && first.h == second.h)
    {
        const auto lanes = [&] (float LinkwitzRileySplit::*member) { return _mm_setr_ps (first.*member, second.*member, 0.0f, 0.0f); };
        auto shared1 = lanes (&LinkwitzRileySplit::shared1), shared2 = lanes (&LinkwitzRileySplit::shared2);
        auto low3 = lanes (&LinkwitzRileySplit::low3), low4 = lanes (&LinkwitzRileySplit::low4);
        auto high3 = lanes (&LinkwitzRileySplit::high3), high4 = lanes (&LinkwitzRileySplit::high4);
        const auto g = _mm_set1_ps (first.g), h = _mm_set1_ps (first.h);
        const auto r2g = _mm_set1_ps ((float) std::sqrt (2.0) + first.g);
        const auto section = [&] (__m128 input, __m128& state1, __m128& state2, __m128& lowOut) {
            const auto yH = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (input, _mm_mul_ps (r2g, state1)), state2), h);
            const auto yB = _mm_add_ps (_mm_mul_ps (g, yH), state1);
            state1 = _mm_add_ps (_mm_mul_ps (g, yH), yB);
            const auto yL = _mm_add_ps (_mm_mul_ps (g, yB), state2);
            state2 = _mm_add_ps (_mm_mul_ps (g, yB), yL);
            lowOut = yL;
            return yH;
        };
        for (int i = 0; i < count; ++i)
        {
            __m128 yL, lowL, highL;
            const auto yH = section (_mm_setr_ps (firstInputs[i], secondInputs[i], 0.0f, 0.0f), shared1, shared2, yL);
            section (yL, low3, low4, lowL);
            const auto highH = section (yH, high3, high4, highL);
            alignas (16) float lows[4], highs[4];
            _mm_store_ps (lows, lowL);
            _mm_store_ps (highs, highH);
            firstLows[i] = lows[0], secondLows[i] = lows[1];
            firstHighs[i] = highs[0], secondHighs[i] = highs[1];
        }
        const auto store = [&] (__m128 value, float LinkwitzRileySplit::*member) {
            alignas (16) float both[4];
            _mm_store_ps (both, value);
            first.*member = both[0];
            second.*member = both[1];
        };
        store (shared1, &LinkwitzRileySplit::shared1), store (shared2, &LinkwitzRileySplit::shared2);
        store (low3, &LinkwitzRileySplit::low3), store (low4, &LinkwitzRileySplit::low4);
        store (high3, &LinkwitzRileySplit::high3), store (high4, &LinkwitzRileySplit::high4);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
    {
        first.process (firstInputs[i], firstLows[i], firstHighs[i]);
        second.process (secondInputs[i], secondLows[i], secondHighs[i]);
    }
}

// ---------------------------------------------------------------------------

// deessBandGain without its logarithm and power per sample: above the
// threshold the gain falls as the envelope to the power -3/4, which two square
// roots give; the power of the threshold is computed only when it moves.
float DeessModule::bandGain (ChannelState& state, float thresholdDb) noexcept
{
    if (! (thresholdDb == state.levelsThresholdDb))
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
    return { inputGain (now.input.at (p)), now.mix.at (p), outputGain (now.output.at (p)), now.freq.at (p),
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
    if (chunk.length <= ChainChunk::maxLength && chunk.numChannels <= channelCount && holdsStill (now))
    {
        deessChunkInStages (chunk, progressAt, now);
        return;
    }

    // Frame by frame while the crossover or the threshold moves (each sample
    // then designs its own crossover) or a channel has no state of its own.
    // The stages, with both channels' crossovers in one vector, need one
    // design for the chunk; they carry the module's steady cost.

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
    /** bandGain's arithmetic over many envelopes at once, in place, without its
        branch (which goes either way as the envelope crosses the threshold). */
    void gainsForEnvelopes (float* envelopes, int count, float thresholdLevel, float unitEnvelopeGain) noexcept
    {
        int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
        const auto threshold = _mm_set1_ps (thresholdLevel), unit = _mm_set1_ps (unitEnvelopeGain), one = _mm_set1_ps (1.0f);
        for (; i + 4 <= count; i += 4)
        {
            const auto e = _mm_loadu_ps (envelopes + i);
            const auto root = _mm_sqrt_ps (e);
            const auto reduced = _mm_div_ps (unit, _mm_mul_ps (root, _mm_sqrt_ps (root)));
            const auto above = _mm_cmpgt_ps (e, threshold);
            _mm_storeu_ps (envelopes + i, _mm_or_ps (_mm_and_ps (above, reduced), _mm_andnot_ps (above, one)));
        }
#endif
        for (; i < count; ++i)
        {
            const auto e = envelopes[i];
            const auto root = std::sqrt (e);
            envelopes[i] = e > thresholdLevel ? unitEnvelopeGain / (root * std::sqrt (root)) : 1.0f;
        }
    }
} // namespace

// The crossover frequency and the threshold stand still (their settings fixed,
// every channel's smoothers resting on them): deessSample would then only run
// the filters, the envelope and the gain, with nothing that moves them.
bool DeessModule::holdsStill (const SettingsNow& now) const noexcept
{
    if (now.freq.moves || now.threshold.moves)
        return false;
    for (int c = 0; c < channelCount; ++c)
    {
        const auto& state = channels[(size_t) c];
        if (state.frequency.isRamping() || state.threshold.isRamping() || ! (state.frequency.getTargetValue() == now.freq.start)
            || ! (state.threshold.getTargetValue() == now.threshold.start))
            return false;
    }
    return true;
}

// With the settings holding still, each stage of deessSample runs over the
// whole chunk before the next: the channels' crossovers side by side (two
// independent chains overlap), then each envelope, then the gains and the mix
// in loops free of calls. Dry frames (the mix below 0.001 %) leave every
// channel's state alone, as in process(); the wet ones are gathered first.
void DeessModule::deessChunkInStages (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept
{
    std::array<float, ChainChunk::maxLength> inputGains, fractions, outputGains;
    std::array<int, ChainChunk::maxLength> wetFrames;
    int wetCount = 0;
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        inputGains[(size_t) k] = inputGain (now.input.at (p));
        const auto mixPercent = now.mix.at (p);
        outputGains[(size_t) k] = outputGain (now.output.at (p));
        fractions[(size_t) k] = mixPercent / 100.0f;
        if (! (std::abs (mixPercent) < 0.001f))
            wetFrames[(size_t) wetCount++] = k;
    }

    const auto numChannels = chunk.numChannels;
    std::array<std::array<float, ChainChunk::maxLength>, 2> xs, lows, highs, gains;
    for (int c = 0; c < numChannels; ++c)
    {
        auto& state = channels[(size_t) c];
        state.bands.setCutoff (juce::jlimit (1.0f, highestCutoff, state.frequency.getNextValue()));
        for (int k = 0; k < chunk.length; ++k)
            chunk.channel (c)[k] *= inputGains[(size_t) k];
        for (int i = 0; i < wetCount; ++i)
            xs[(size_t) c][(size_t) i] = chunk.channel (c)[wetFrames[(size_t) i]];
    }

    if (numChannels == 2)
    {
        std::array<std::array<float, ChainChunk::maxLength>, 2> filterInputs;
        for (size_t c = 0; c < 2; ++c)
            for (int i = 0; i < wetCount; ++i)
                filterInputs[c][(size_t) i] = finiteOrZero (xs[c][(size_t) i]);
        LinkwitzRileySplit::processPairs (channels[0].bands, channels[1].bands, filterInputs[0].data(), filterInputs[1].data(), wetCount,
                                          lows[0].data(), highs[0].data(), lows[1].data(), highs[1].data());
    }
    else
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < wetCount; ++i)
                channels[(size_t) c].bands.process (finiteOrZero (xs[(size_t) c][(size_t) i]), lows[(size_t) c][(size_t) i], highs[(size_t) c][(size_t) i]);

    for (int c = 0; c < numChannels; ++c)
    {
        auto& state = channels[(size_t) c];
        auto& channelGains = gains[(size_t) c];
        auto envelope = state.envelope;
        for (int i = 0; i < wetCount; ++i)
        {
            const auto level = std::abs (highs[(size_t) c][(size_t) i]);
            const auto coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
            envelope = level + coefficient * (envelope - level);
            channelGains[(size_t) i] = envelope;
        }
        state.envelope = envelope;

        // The gain's powers for this threshold, then every envelope's gain as bandGain gives it.
        bandGain (state, state.threshold.getNextValue());
        gainsForEnvelopes (channelGains.data(), wetCount, state.thresholdLevel, state.unitEnvelopeGain);

        auto* samples = chunk.channel (c);
        for (int i = 0; i < wetCount; ++i)
        {
            const auto k = wetFrames[(size_t) i];
            const auto x = xs[(size_t) c][(size_t) i];
            const auto wet = lows[(size_t) c][(size_t) i] + channelGains[(size_t) i] * highs[(size_t) c][(size_t) i];
            const auto fraction = fractions[(size_t) k];
            samples[k] = x * (1.0f - fraction) + wet * fraction;
        }
        for (int k = 0; k < chunk.length; ++k)
            samples[k] *= outputGains[(size_t) k];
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
    retarget (state.frequency, frame.freq);
    retarget (state.threshold, frame.thresholdDb);
    const auto cutoff = state.frequency.getNextValue();
    const auto thresholdDb = state.threshold.getNextValue();

    state.bands.setCutoff (juce::jlimit (1.0f, highestCutoff, cutoff));
    float low = 0.0f, high = 0.0f;
    state.bands.process (finiteOrZero (x), low, high);

    const auto level = std::abs (high);
    const auto coefficient = level > state.envelope ? attackCoefficient : releaseCoefficient;
    state.envelope = level + coefficient * (state.envelope - level);

    const auto wet = low + bandGain (state, thresholdDb) * high;
    const auto fraction = frame.mixPercent / 100.0f;
    return x * (1.0f - fraction) + wet * fraction;
}
} // namespace tamborel
