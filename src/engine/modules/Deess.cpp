/*
 * De-esses audio by splitting each channel at a crossover, following the level of the high band
 * and turning that band down while it exceeds a threshold, then mixing the result with the input.
 * There are two routes to the same result: process() takes one sample through deessSample, while
 * processChunk plans a whole chunk and runs it in stages through the arrays of the shared plan.
 * Both use the same per-channel filter states, envelope and smoothers, so a change to the
 * arithmetic of one route belongs in the other too. Dry frames get the input and output gains but
 * leave those states untouched. prepare() has to run before audio, since it derives the cutoff
 * limit and the envelope coefficients from the sample rate.
 */
#include "Deess.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace tamborel
{
// The gain law written out in decibels. With the factor of 3/4 that bandGain's roots rely on, a
// threshold of -20 dB and an envelope at -12 dB give 0.75 * -8 = -6 dB, a gain of about 0.5.
float deessBandGain (float envelope, float thresholdDb) noexcept
{
    // Zero has no logarithm, so silence, like anything quieter than -100 dB, counts as -100 dB.
    const auto envelopeDb = envelope > 0.0f ? std::max (20.0f * std::log10 (envelope), -100.0f) : -100.0f;
    const auto reductionDb = DeessModule::reductionFactor * (thresholdDb - envelopeDb);
    return reductionDb < 0.0f ? std::pow (10.0f, reductionDb / 20.0f) : 1.0f;
}

// ---------------------------------------------------------------------------

CrossoverCoefficients designCrossover (float cutoff, double sampleRate) noexcept
{
    // The same arithmetic, in the same precision, as the framework's filter.
    const auto r2 = (float) std::sqrt (2.0);
    // The tangent grows without bound as the cutoff nears half the sample rate and turns negative
    // beyond it, so callers limit the cutoff first. For 6 kHz at 48 kHz, g is tan (pi / 8), about
    // 0.414, and h is 1 / (1 + 0.586 + 0.172), about 0.569.
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    return { g, (float) (1.0 / (1.0 + r2 * g + g * g)) };
}

// Clears the memory of all three filter sections: the one both bands share, then the low band's
// second and the high band's second.
void LinkwitzRileySplit::reset() noexcept
{
    shared1 = shared2 = low3 = low4 = high3 = high4 = 0.0f;
}

// Runs two independent splits side by side, each with its own input, coefficients and states.
// Within a channel every sample depends on the one before, so the parallel work is across the
// channels, not along time. Each output array needs room for count samples.
void LinkwitzRileySplit::processPairs (LinkwitzRileySplit& first, LinkwitzRileySplit& second, const float* firstInputs, const float* secondInputs,
                                       const CrossoverCoefficients* firstCoefficients, const CrossoverCoefficients* secondCoefficients, int count,
                                       float* firstLows, float* firstHighs, float* secondLows, float* secondHighs) noexcept
{
#if defined(__SSE2__) || defined(_M_X64)
    // Lane 0 holds the first split and lane 1 the second. The upper two lanes get zero inputs,
    // states and coefficients, so they stay at zero throughout.
    const auto lanes = [&] (float LinkwitzRileySplit::*member) { return _mm_setr_ps (first.*member, second.*member, 0.0f, 0.0f); };
    auto shared1 = lanes (&LinkwitzRileySplit::shared1), shared2 = lanes (&LinkwitzRileySplit::shared2);
    auto low3 = lanes (&LinkwitzRileySplit::low3), low4 = lanes (&LinkwitzRileySplit::low4);
    auto high3 = lanes (&LinkwitzRileySplit::high3), high4 = lanes (&LinkwitzRileySplit::high4);
    const auto r2 = _mm_set1_ps ((float) std::sqrt (2.0));
    for (int i = 0; i < count; ++i)
    {
        const auto g = _mm_setr_ps (firstCoefficients[i].g, secondCoefficients[i].g, 0.0f, 0.0f);
        const auto h = _mm_setr_ps (firstCoefficients[i].h, secondCoefficients[i].h, 0.0f, 0.0f);
        const auto r2g = _mm_add_ps (r2, g);
        // One second-order section. The high output is solved first from the input and the old
        // states, the band output follows from it, and the low output from that. Each state is
        // replaced only after its old value has been used, so these lines cannot be reordered.
        const auto section = [&] (__m128 input, __m128& state1, __m128& state2, __m128& lowOut) {
            const auto yH = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (input, _mm_mul_ps (r2g, state1)), state2), h);
            const auto yB = _mm_add_ps (_mm_mul_ps (g, yH), state1);
            state1 = _mm_add_ps (_mm_mul_ps (g, yH), yB);
            const auto yL = _mm_add_ps (_mm_mul_ps (g, yB), state2);
            state2 = _mm_add_ps (_mm_mul_ps (g, yB), yL);
            lowOut = yL;
            return yH;
        };
        __m128 yL, lowL, highL;
        // The first section yields a low and a high output at once. Each then passes a second
        // section with the same coefficients, keeping its low or its high output, which makes both
        // slopes fourth order.
        const auto yH = section (_mm_setr_ps (firstInputs[i], secondInputs[i], 0.0f, 0.0f), shared1, shared2, yL);
        section (yL, low3, low4, lowL);
        const auto highH = section (yH, high3, high4, highL);
        alignas (16) float lows[4], highs[4];
        _mm_store_ps (lows, lowL);
        _mm_store_ps (highs, highH);
        firstLows[i] = lows[0], secondLows[i] = lows[1];
        firstHighs[i] = highs[0], secondHighs[i] = highs[1];
    }
    // The states lived in local vectors during the loop; without writing them back, the next chunk
    // would resume from stale memory and click.
    const auto store = [&] (__m128 value, float LinkwitzRileySplit::*member) {
        alignas (16) float both[4];
        _mm_store_ps (both, value);
        first.*member = both[0];
        second.*member = both[1];
    };
    store (shared1, &LinkwitzRileySplit::shared1), store (shared2, &LinkwitzRileySplit::shared2);
    store (low3, &LinkwitzRileySplit::low3), store (low4, &LinkwitzRileySplit::low4);
    store (high3, &LinkwitzRileySplit::high3), store (high4, &LinkwitzRileySplit::high4);
#else
    for (int i = 0; i < count; ++i)
    {
        first.processWith (firstCoefficients[i], firstInputs[i], firstLows[i], firstHighs[i]);
        second.processWith (secondCoefficients[i], secondInputs[i], secondLows[i], secondHighs[i]);
    }
#endif
}

// The threshold as a linear level, and the gain an envelope of exactly 1 would get. At -20 dB
// these are 0.1 and about 0.178.
DeessThresholdLevels deessThresholdLevels (float thresholdDb) noexcept
{
    return { std::pow (10.0f, thresholdDb / 20.0f), std::pow (10.0f, DeessModule::reductionFactor * thresholdDb / 20.0f) };
}

// ---------------------------------------------------------------------------

// deessBandGain without its logarithm and power per sample: above the
// threshold the gain falls as the envelope to the power -3/4, which two square
// roots give; the powers of the threshold are computed only when it moves.
float DeessModule::bandGain (ChannelState& state, float thresholdDb) noexcept
{
    const auto& levels = state.levels (thresholdDb);
    const auto envelope = state.envelope;
    // Written as a negated comparison so that a NaN envelope also gives unity. A silent envelope
    // leaves here too, before the division by its root.
    if (! (envelope > levels.thresholdLevel))
        return 1.0f;
    // The root times its own root is the envelope to the power 3/4. With a -20 dB threshold and an
    // envelope of 0.16, that is 0.4 * 0.632 = 0.253, and 0.178 / 0.253 gives a gain of about 0.70.
    const auto root = std::sqrt (envelope);
    return levels.unitEnvelopeGain / (root * std::sqrt (root));
}

void DeessModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    channelCount = juce::jmin ((int) spec.numChannels, 2);
    // The crossover's tangent must stay below Nyquist; the settings reach 10 kHz,
    // which only a 22.05 kHz rate brings near it.
    highestCutoff = (float) (spec.sampleRate * 0.49);
    // One-pole coefficients for time constants of 0.1 ms and 10 ms: at 48 kHz about 0.81 for the
    // attack and 0.998 for the release. A smaller coefficient follows the level faster.
    attackCoefficient = std::exp (-1.0f / (sampleRate * 0.0001f));
    releaseCoefficient = std::exp (-1.0f / (sampleRate * 0.01f));
    for (auto& state : channels)
    {
        // The cutoff ramps over 50 ms and the threshold over 20 ms, counted in samples, so the
        // lengths must be set again whenever the rate changes.
        state.bands.setSampleRate (spec.sampleRate);
        state.frequency.setRampLength ((int) std::floor (sampleRate * 0.05f));
        state.threshold.setRampLength ((int) std::floor (sampleRate * 0.02f));
    }
    // Comes last, because it designs the crossover from the new sample rate and cutoff limit.
    reset();
}

void DeessModule::reset()
{
    for (auto& state : channels)
    {
        state.bands.reset();
        state.bands.setCutoff (juce::jmin (freq.get(), highestCutoff));
        state.envelope = 0.0f;
        // The smoothers snap to the settings, so playback starts on them instead of gliding from
        // old values. The frequency is stored unlimited here; the limit is applied each time a
        // smoothed value is read.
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
    // The mix is still in percent here. Returning before deessSample freezes the filters, envelope
    // and smoothers, which resume from where they were at the next wet sample.
    if (std::abs (frame.mixPercent) < 0.001f)
        return x * frame.outputGain;
    return deessSample (x, stateOf (channel), frame) * frame.outputGain;
}

void DeessModule::processChunk (const ChainChunk& chunk) noexcept
{
    // A channel without a state of its own takes the last one's in turn with
    // it, frame by frame: left to process().
    if (chunk.numChannels > channelCount)
    {
        processSampleBySample (*this, chunk);
        return;
    }

    // The pieces come back through this same function, and each then goes through the stages below
    // as a chunk of its own.
    if (runInPiecesAPlanHolds (chunk, [this] (const ChainChunk& piece) { processChunk (piece); }))
        return;

    // Each stage runs over the chunk's wet frames before the next begins: the
    // two channels' crossovers overlap in one vector, and the gains and the mix
    // run in loops free of calls.
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    const auto channelsNow = (size_t) chunk.numChannels;
    // The plan comes first because the later stages index by its list of wet frames. Both channels
    // must then be planned and gathered before the crossover, which takes them together.
    planFrames (chunk, progressAt, now);
    for (size_t c = 0; c < channelsNow; ++c)
    {
        planChannel (c, progressAt, now);
        inputStage (chunk.channel ((int) c), c, chunk.length);
    }
    crossoverStage (channelsNow);
    for (size_t c = 0; c < channelsNow; ++c)
    {
        envelopeAndGainStage (c);
        mixStage (chunk.channel ((int) c), c, chunk.length);
    }
}

namespace
{
    /** bandGain's arithmetic over many envelopes at once, each against its own
        threshold, in place, without its branch (which goes either way as the
        envelope crosses the threshold). */
    void gainsForEnvelopes (float* envelopes, int count, const float* thresholdLevels, const float* unitEnvelopeGains) noexcept
    {
        int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
        const auto one = _mm_set1_ps (1.0f);
        for (; i + 4 <= count; i += 4)
        {
            const auto e = _mm_loadu_ps (envelopes + i);
            const auto root = _mm_sqrt_ps (e);
            // A zero envelope divides by zero here, but the comparison below is false for it, as
            // it is for a NaN, so the mask puts 1 in its place.
            const auto reduced = _mm_div_ps (_mm_loadu_ps (unitEnvelopeGains + i), _mm_mul_ps (root, _mm_sqrt_ps (root)));
            const auto above = _mm_cmpgt_ps (e, _mm_loadu_ps (thresholdLevels + i));
            _mm_storeu_ps (envelopes + i, _mm_or_ps (_mm_and_ps (above, reduced), _mm_andnot_ps (above, one)));
        }
#endif
        // Takes the last one to three envelopes, or all of them where no vector code is built.
        for (; i < count; ++i)
        {
            const auto e = envelopes[i];
            const auto root = std::sqrt (e);
            envelopes[i] = e > thresholdLevels[i] ? unitEnvelopeGains[i] / (root * std::sqrt (root)) : 1.0f;
        }
    }

    /** A smoother's target set, skipping the call when it is already the very
        value (which the smoother would ignore). */
    void retarget (LinearSmoother& smoother, float target) noexcept
    {
        if (! (target == smoother.getTargetValue()))
            smoother.setTargetValue (target);
    }

    /** Resting on a setting that holds still: every wet frame of the chunk then
        takes the smoother's current value. */
    bool restsOn (const LinearSmoother& smoother, const SweptPair::Snapshot& setting) noexcept
    {
        // All three conditions matter: a moving setting needs a value per frame, a ramp is still
        // under way, and a target that differs from the setting means a new ramp has yet to start.
        // When all hold, stepping the smoother would change nothing, so the callers leave it
        // alone.
        return ! setting.moves && ! smoother.isRamping() && smoother.getTargetValue() == setting.start;
    }
} // namespace

void DeessModule::planFrames (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept
{
    auto& s = plan;
    const auto length = chunk.length;
    fillFrames (s.gainIn, length, progressAt, now.input.moves, [&] (float p) { return inputGain (now.input.at (p)); });
    fillFrames (s.gainOut, length, progressAt, now.output.moves, [&] (float p) { return outputGain (now.output.at (p)); });
    fillFrames (s.wetFraction, length, progressAt, now.mix.moves, [&] (float p) { return now.mix.at (p) / 100.0f; });

    auto count = 0;
    for (int k = 0; k < length; ++k)
    {
        // Each frame is written to the next free slot, which is kept only if the frame is wet.
        // With frames 0 to 3 and frame 1 dry, the 1 is overwritten by 2 and the list ends as 0, 2,
        // 3. The slot never passes k, so it stays within the chunk.
        s.wetFrames[(size_t) count] = k;
        count += std::abs (now.mix.at (progressAt[k])) < 0.001f ? 0 : 1;
    }
    s.wetCount = count;
}

// Each wet frame's crossover and threshold levels as deessSample takes them:
// the channel's smoothers stepped once per wet frame towards the frame's
// settings, each design worked out only when its input moves.
void DeessModule::planChannel (size_t c, const float* progressAt, const SettingsNow& now) noexcept
{
    auto& s = plan;
    auto& state = channels[c];
    const auto count = (size_t) s.wetCount;
    const auto cutoffFor = [this] (float smoothed) { return juce::jlimit (1.0f, highestCutoff, smoothed); };

    auto* crossovers = s.crossovers[c].data();
    if (restsOn (state.frequency, now.freq))
        std::fill_n (crossovers, count, state.bands.coefficientsFor (cutoffFor (state.frequency.getCurrentValue())));
    else
        for (size_t i = 0; i < count; ++i)
        {
            // Target first, then one step, once per wet frame: the same order as deessSample, so
            // the ramps advance equally on both routes.
            retarget (state.frequency, now.freq.at (progressAt[s.wetFrames[i]]));
            crossovers[i] = state.bands.coefficientsFor (cutoffFor (state.frequency.getNextValue()));
        }

    auto* thresholdLevels = s.thresholdLevels[c].data();
    auto* unitEnvelopeGains = s.unitEnvelopeGains[c].data();
    if (restsOn (state.threshold, now.threshold))
    {
        const auto levels = state.levels (state.threshold.getCurrentValue());
        std::fill_n (thresholdLevels, count, levels.thresholdLevel);
        std::fill_n (unitEnvelopeGains, count, levels.unitEnvelopeGain);
    }
    else
        for (size_t i = 0; i < count; ++i)
        {
            retarget (state.threshold, now.threshold.at (progressAt[s.wetFrames[i]]));
            const auto levels = state.levels (state.threshold.getNextValue());
            thresholdLevels[i] = levels.thresholdLevel;
            unitEnvelopeGains[i] = levels.unitEnvelopeGain;
        }
}

// Every frame through the input gain in place; what the wet frames feed the crossover gathered.
void DeessModule::inputStage (float* samples, size_t c, int length) noexcept
{
    auto& s = plan;
    for (int k = 0; k < length; ++k)
        samples[k] *= s.gainIn[(size_t) k];
    // A NaN or infinity fed to the recursive filters would stay in their states, so they get zero
    // instead. The samples themselves keep their value for the mix.
    for (size_t i = 0; i < (size_t) s.wetCount; ++i)
        s.inputs[c][i] = finiteOrZero (samples[s.wetFrames[i]]);
}

void DeessModule::crossoverStage (size_t channelsNow) noexcept
{
    auto& s = plan;
    const auto count = s.wetCount;
    if (channelsNow == 2)
        LinkwitzRileySplit::processPairs (channels[0].bands, channels[1].bands, s.inputs[0].data(), s.inputs[1].data(), s.crossovers[0].data(),
                                          s.crossovers[1].data(), count, s.lows[0].data(), s.highs[0].data(), s.lows[1].data(), s.highs[1].data());
    else if (channelsNow == 1)
        channels[0].bands.processEach (s.inputs[0].data(), s.crossovers[0].data(), count, s.lows[0].data(), s.highs[0].data());
}

void DeessModule::envelopeAndGainStage (size_t c) noexcept
{
    auto& s = plan;
    auto& state = channels[c];
    const auto count = s.wetCount;
    auto& gains = s.gains[c];
    auto envelope = state.envelope;
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const auto level = std::abs (s.highs[c][i]);
        // The detector rises quickly and falls slowly. From an envelope of 0, a level of 1 at 48
        // kHz reaches about 0.19 after one sample.
        const auto coefficient = level > envelope ? attackCoefficient : releaseCoefficient;
        envelope = level + coefficient * (envelope - level);
        gains[i] = envelope;
    }
    state.envelope = envelope;
    // Each envelope needs the one before it, but a gain needs only its own envelope. Finishing the
    // envelopes first lets the gains be computed four at a time, overwriting them in place.
    gainsForEnvelopes (gains.data(), count, s.thresholdLevels[c].data(), s.unitEnvelopeGains[c].data());
}

// The wet frames' mix of the input and the bands, then every frame through the output gain.
void DeessModule::mixStage (float* samples, size_t c, int length) noexcept
{
    auto& s = plan;
    for (size_t i = 0; i < (size_t) s.wetCount; ++i)
    {
        const auto k = (size_t) s.wetFrames[i];
        // The sample already carries the input gain from inputStage, and must not yet carry the
        // output gain, which the last loop applies once to wet and dry frames alike.
        const auto x = samples[k];
        const auto wet = s.lows[c][i] + s.gains[c][i] * s.highs[c][i];
        const auto fraction = s.wetFraction[k];
        samples[k] = x * (1.0f - fraction) + wet * fraction;
    }
    for (int k = 0; k < length; ++k)
        samples[k] *= s.gainOut[(size_t) k];
}

// The single-sample form of the stages. It advances both smoothers, the filters and the envelope
// by one step, so it must run exactly once per wet sample of a channel.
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

    // The gain uses the envelope just updated with this sample, so a sudden peak already acts on
    // its own gain. The low band passes unchanged.
    const auto wet = low + bandGain (state, thresholdDb) * high;
    const auto fraction = frame.mixPercent / 100.0f;
    return x * (1.0f - fraction) + wet * fraction;
}
} // namespace tamborel
