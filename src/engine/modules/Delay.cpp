#include "Delay.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

namespace tamborel
{
namespace
{
    /** 2^(j/64) for j = 0 .. 63: the fine steps of delayLoopTanh's exponential. */
    const std::array<double, 64> sixtyFourthPowersOfTwo = [] {
        std::array<double, 64> powers {};
        for (size_t j = 0; j < powers.size(); ++j)
            powers[j] = std::exp2 ((double) j / 64.0);
        return powers;
    }();
} // namespace

/** tanh worked out in double and rounded once: the correctly rounded float
    for every float below 12 in magnitude (and 1 beyond), checked against a
    long double tanh, at a fraction of the library's cost: no call, and
    every sample's work independent of its value. tanh |x| = t / (t + 2) with t = e^(2|x|) - 1, which
    has no cancellation near zero; t comes from a table of 64ths of powers of
    two and a short series for the remainder (below 0.0055, so five terms
    reach 1e-14). Magnitudes beyond 20, whose float is 1 anyway, and NaN
    (which would otherwise circle the feedback loop for ever) count as 20. */
namespace
{
    constexpr double ln2High = 6.93147180369123816490e-01; // its low 32 bits zero: whole multiples stay exact
    constexpr double ln2Low = 1.90821492927058770002e-10;
    constexpr double roundingShift = 0x1.8p52; // adding and taking it away rounds to a whole number

#if defined(__SSE2__) || defined(_M_X64)
    /** delayLoopTanh for two values at once, the same operations lane by lane
        (the power of two added to the table entry's exponent, which is the
        exact product the single version takes). */
    __m128d loopTanhPair (__m128d value) noexcept
    {
        const auto signBit = _mm_set1_pd (-0.0);
        const auto magnitude = _mm_andnot_pd (signBit, value);
        const auto y = _mm_mul_pd (_mm_set1_pd (2.0), _mm_min_pd (magnitude, _mm_set1_pd (20.0)));
        const auto shift = _mm_set1_pd (roundingShift);
        const auto steps = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (y, _mm_set1_pd (64.0 / 0.69314718055994530942)), shift), shift);
        const auto whole = _mm_cvttpd_epi32 (steps);
        const auto r = _mm_sub_pd (_mm_sub_pd (y, _mm_mul_pd (steps, _mm_set1_pd (ln2High / 64.0))), _mm_mul_pd (steps, _mm_set1_pd (ln2Low / 64.0)));
        auto series = _mm_set1_pd (1.0 / 120.0);
        for (const auto coefficient : { 1.0 / 24.0, 1.0 / 6.0, 1.0 / 2.0, 1.0 })
            series = _mm_add_pd (_mm_set1_pd (coefficient), _mm_mul_pd (r, series));
        series = _mm_mul_pd (r, series);
        const auto w0 = _mm_cvtsi128_si32 (whole), w1 = _mm_cvtsi128_si32 (_mm_srli_si128 (whole, 4));
        const auto entries = _mm_setr_pd (sixtyFourthPowersOfTwo[(size_t) (w0 & 63)], sixtyFourthPowersOfTwo[(size_t) (w1 & 63)]);
        const auto octaves = _mm_slli_epi64 (_mm_srli_epi64 (_mm_unpacklo_epi32 (whole, _mm_setzero_si128()), 6), 52);
        const auto scale = _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (entries), octaves));
        const auto t = _mm_add_pd (_mm_mul_pd (scale, series), _mm_sub_pd (scale, _mm_set1_pd (1.0)));
        const auto tanhOfMagnitude = _mm_div_pd (t, _mm_add_pd (t, _mm_set1_pd (2.0)));
        return _mm_or_pd (_mm_andnot_pd (signBit, tanhOfMagnitude), _mm_and_pd (signBit, value));
    }
#endif

    /** delayLoopTanh over many values, in place. */
    void loopTanhs (float* values, int count) noexcept
    {
        int i = 0;
#if defined(__SSE2__) || defined(_M_X64)
        for (; i + 2 <= count; i += 2)
            _mm_storel_pi (reinterpret_cast<__m64*> (values + i), _mm_cvtpd_ps (loopTanhPair (_mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (values + i)))))));
#endif
        for (; i < count; ++i)
            values[i] = delayLoopTanh (values[i]);
    }
} // namespace

float delayLoopTanh (float x) noexcept
{
    const auto value = (double) x;
    const auto magnitude = std::abs (value);
    const auto y = 2.0 * (magnitude < 20.0 ? magnitude : 20.0);
    const auto steps = (y * (64.0 / 0.69314718055994530942) + roundingShift) - roundingShift;
    const auto whole = (int) steps;
    const auto r = (y - steps * (ln2High / 64.0)) - steps * (ln2Low / 64.0);
    const auto series = r * (1.0 + r * (1.0 / 2.0 + r * (1.0 / 6.0 + r * (1.0 / 24.0 + r * (1.0 / 120.0)))));
    const auto scale = sixtyFourthPowersOfTwo[(size_t) (whole & 63)] * std::bit_cast<double> ((std::uint64_t) ((whole >> 6) + 1023) << 52);
    const auto t = scale * series + (scale - 1.0);
    return (float) std::copysign (t / (t + 2.0), value);
}

void DelayModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    const auto longest = (int) (4.0f * sampleRate);
    for (auto* line : { &left, &right })
        line->setMaximumDelayInSamples (juce::jmax (0, longest));
    reset();
}

void DelayModule::reset()
{
    left.reset();
    right.reset();
    lastDelayedLeft = lastDelayedRight = 0.0f;
}

DelayModule::SettingsNow DelayModule::settingsNow() const noexcept
{
    return { input.snapshot(),
             mix.snapshot(),
             output.snapshot(),
             time.snapshot(),
             feedback.snapshot(),
             pingPong.load (std::memory_order_relaxed),
             pingPongDirection.load (std::memory_order_relaxed) };
}

float DelayModule::delayFor (float timeMs) const noexcept
{
    return limitTo (std::max (1.0f, timeMs / 1000.0f * sampleRate), 0.0f, (float) left.getMaximumDelayInSamples());
}

DelayModule::Frame DelayModule::frameAt (float p, const SettingsNow& now) noexcept
{
    Frame frame { inputGain (now.input.at (p)), now.mix.at (p), outputGain (now.output.at (p)), 0.0f, 0.0f };
    if (isBypassed (frame))
        return frame;
    frame.delay = delayFor (now.time.at (p));
    frame.feedback = now.feedback.at (p);
    return frame;
}

float DelayModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto now = settingsNow();
    const auto frame = frameAt (p, now);
    const auto x = sample * frame.inputGain;
    if (isBypassed (frame))
        return x * frame.outputGain;
    return echoSample (x, channel == 0, frame, now) * frame.outputGain;
}

void DelayModule::processChunk (const ChainChunk& chunk) noexcept
{
    // A third channel would read and write the second line once more in a frame.
    if (chunk.numChannels > 2)
    {
        processSampleBySample (*this, chunk);
        return;
    }
    if (runInPiecesAPlanHolds (chunk, [this] (const ChainChunk& piece) { processChunk (piece); }))
        return;

    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    std::array<Frame, ChainChunk::maxLength> frames;
    fillFrames (frames.data(), chunk.length, progressAt, now);
    auto shortestDelay = ChainChunk::maxLength;
    for (int k = 0; k < chunk.length; ++k)
        if (! isBypassed (frames[(size_t) k]))
            shortestDelay = std::min (shortestDelay, (int) frames[(size_t) k].delay);

    // An echo shorter than the chunk reads samples written within it: the
    // chunk then runs in pieces no longer than its shortest echo (a sample at
    // least), so that every read of a piece reaches back past the piece's start.
    const auto pieceLength = std::max (1, shortestDelay);
    for (int offset = 0; offset < chunk.length; offset += pieceLength)
        echoChunkInStages (pieceOf (chunk, offset, std::min (pieceLength, chunk.length - offset)), frames.data() + offset, now);
}

// With only the mix moving (or nothing), the gains, delay and feedback are
// those of the first frame; frameAt would work them out again for every one.
void DelayModule::fillFrames (Frame* frames, int length, const float* progressAt, const SettingsNow& now) noexcept
{
    if (now.input.moves || now.output.moves || now.time.moves || now.feedback.moves)
    {
        for (int k = 0; k < length; ++k)
            frames[k] = frameAt (progressAt[k], now);
        return;
    }

    const Frame first { inputGain (now.input.start), 0.0f, outputGain (now.output.start), delayFor (now.time.start),
                        now.feedback.start };
    for (int k = 0; k < length; ++k)
    {
        frames[k] = first;
        frames[k].mixPercent = now.mix.at (progressAt[k]);
    }
}

// Every echo of the piece reaches back past its start (no delay is shorter than
// the piece), so no read needs a sample written within it: all reads come
// first, then every loop sample's tanh, then all writes. The tanhs, each a long
// chain on its own, then overlap instead of running one after another. The
// reads and writes keep their order within each line; the ping-pong's
// crossings need the frames' order across the channels as well.
void DelayModule::echoChunkInStages (const ChainChunk& chunk, const Frame* frames, const SettingsNow& now) noexcept
{
    std::array<std::array<float, ChainChunk::maxLength>, 2> loopInputs;
    std::array<int, 2> counts { 0, 0 };
    const auto readCall = [&] (int c, int k, int& count) {
        const auto& frame = frames[k];
        auto& sample = chunk.channel (c)[k];
        const auto x = sample * frame.inputGain;
        auto out = x;
        if (! isBypassed (frame))
        {
            const auto y = readEcho (c == 0, frame);
            loopInputs[(size_t) c][(size_t) count++] = loopInput (x, y, c == 0, frame, now);
            out = x + (frame.mixPercent / 100.0f) * y;
        }
        sample = out * frame.outputGain;
    };

    if (now.pingPong)
    {
        for (int k = 0; k < chunk.length; ++k)
            for (int c = 0; c < chunk.numChannels; ++c)
                readCall (c, k, counts[(size_t) c]);
    }
    else
    {
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            int count = 0;
            for (int k = 0; k < chunk.length; ++k)
                readCall (c, k, count);
            counts[(size_t) c] = count;
        }
    }

    for (int c = 0; c < chunk.numChannels; ++c)
    {
        auto& inputs = loopInputs[(size_t) c];
        const auto count = counts[(size_t) c];
        loopTanhs (inputs.data(), count);
        auto& own = c == 0 ? left : right;
        for (int i = 0; i < count; ++i)
            own.pushSample (inputs[(size_t) i]);
    }
}

float DelayModule::readEcho (bool isLeft, const Frame& frame) noexcept
{
    auto& own = isLeft ? left : right;
    // A delay the line already holds needs no new setting (a negative one keeps it).
    return own.popSample (frame.delay == own.getDelay() ? -1.0f : frame.delay);
}

float DelayModule::loopInput (float x, float y, bool isLeft, const Frame& frame, const SettingsNow& now) noexcept
{
    const auto fb = frame.feedback;
    if (! now.pingPong)
        return 0.7f * (finiteOrZero (x) + fb * y);

    // One side takes the input; the other hears only the echo crossing over.
    const bool rightTakesInput = now.rightTakesInput;
    if (isLeft)
    {
        lastDelayedLeft = y;
        return 0.7f * (rightTakesInput ? fb * lastDelayedRight : finiteOrZero (x) + fb * lastDelayedRight);
    }
    lastDelayedRight = y;
    return 0.7f * (rightTakesInput ? finiteOrZero (x) + fb * lastDelayedLeft : fb * lastDelayedLeft);
}

float DelayModule::echoSample (float x, bool isLeft, const Frame& frame, const SettingsNow& now) noexcept
{
    const auto y = readEcho (isLeft, frame);
    (isLeft ? left : right).pushSample (delayLoopTanh (loopInput (x, y, isLeft, frame, now)));
    return x + (frame.mixPercent / 100.0f) * y;
}
} // namespace tamborel
