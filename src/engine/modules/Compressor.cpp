#include "Compressor.h"

#include <bit>
#include <cstdint>

namespace tamborel
{
namespace
{
    constexpr float quarterTurn = juce::MathConstants<float>::halfPi;
    constexpr float quarterTurnsPerRadian = 2.0f / juce::MathConstants<float>::pi;

    float sineOfQuarterTurn (float x) noexcept
    {
        return withinQuarterTurn (x) ? quarterTurnSine (x) : oscillatorSine (x);
    }

    /** Output level of the knee for an input level inside it. */
    float kneeOutput (float level, float linearThreshold, float curvature) noexcept
    {
        return linearThreshold + (1.0f - std::exp (-curvature * (level - linearThreshold))) / curvature;
    }
} // namespace

CompressorCurve designCompressorCurve (float attackMs, float ratio, float thresholdDb, float sampleRate) noexcept
{
    CompressorCurve c;
    c.thresholdDb = thresholdDb;
    c.ratio = ratio;
    c.linearThreshold = std::pow (10.0f, thresholdDb / 20.0f);
    c.inverseRatio = 1.0f / ratio;
    c.inverseAttackLength = 1.0f / (attackMs * sampleRate * 0.001f);
    c.inverseStepLength = 1.0f / (sampleRate * 0.0025f);

    const auto t = c.linearThreshold;
    const auto m = std::pow (10.0f, (thresholdDb + CompressorCurve::kneeDb) / 20.0f);
    const auto d = m - t;

    // The knee's slope in dB per dB at its top, for a curvature k; it falls as k grows.
    const auto slopeAtTop = [m, t, d] (float k) { return m * k / (std::exp (k * d) * (k * t + 1.0f) - 1.0f); };

    float lowest = 0.1f, highest = 10000.0f, k = 5.0f;
    for (int iteration = 0; iteration < 15; ++iteration)
    {
        if (slopeAtTop (k) < c.inverseRatio)
            highest = k;
        else
            lowest = k;
        k = std::sqrt (lowest * highest);
    }
    c.kneeCurvature = k;

    const auto top = kneeOutput (m, t, k);
    c.kneeTopOutputDb = top > 1.0e-10f ? 20.0f * std::log10 (top) : -100.0f;
    c.kneeTopLevel = m;

    const auto atFullScale = m > 1.0f ? kneeOutput (1.0f, t, k)
                                      : std::pow (10.0f, (c.kneeTopOutputDb + (0.0f - thresholdDb - CompressorCurve::kneeDb) / ratio) / 20.0f);
    c.makeupGain = std::pow (1.0f / atFullScale, 0.6f);

    c.gentleReleaseStep = std::pow (10.0f, 0.05f * 2.0f * c.inverseStepLength) - 1.0f;
    c.smallOvershootStep = 1.0f - std::pow (0.5f, c.inverseAttackLength);
    return c;
}

namespace
{
    bool compresses (float level, const CompressorCurve& c) noexcept { return ! (level < 0.0001f || level < c.linearThreshold); }
    bool beyondKnee (float level, const CompressorCurve& c) noexcept { return ! (level < c.kneeTopLevel); }
    float gainInKnee (float level, const CompressorCurve& c) noexcept { return kneeOutput (level, c.linearThreshold, c.kneeCurvature) / level; }

    float gainBeyondKnee (float level, const CompressorCurve& c) noexcept
    {
        const auto outDb = c.kneeTopOutputDb + (20.0f * std::log10 (level) - c.thresholdDb - CompressorCurve::kneeDb) / c.ratio;
        return std::pow (10.0f, outDb / 20.0f) / level;
    }
} // namespace

float compressorStaticGain (float level, const CompressorCurve& c) noexcept
{
    if (! compresses (level, c))
        return 1.0f;
    return beyondKnee (level, c) ? gainBeyondKnee (level, c) : gainInKnee (level, c);
}

float compressorReleaseStep (float releaseMs, float sampleRate) noexcept
{
    return std::pow (10.0f, 0.25f / (releaseMs * sampleRate * 0.001f));
}

float compressorEasedAttackStep (float peakDb, float inverseAttackLength) noexcept
{
    return 1.0f - std::pow (0.25f / peakDb, inverseAttackLength);
}

float compressorArcOfGain (float gain) noexcept
{
    return std::asin (gain) * quarterTurnsPerRadian;
}

float compressorGainOfArc (float arc) noexcept
{
    return sineOfQuarterTurn (arc * quarterTurn);
}

namespace
{
    float levelOf (float gain) noexcept { return gain > 1.0e-10f ? 20.0f * std::log10 (gain) : -100.0f; }

    /** The lowest gain whose reduction is at most 2 dB, the release's gentle
        range; found over the float bit patterns, so `gain >= floor` is exactly
        `-levelOf (gain) <= 2` (the level never falls as the gain rises). */
    float findGentleReleaseFloor() noexcept
    {
        auto below = 1.0e-10f, atOrAbove = 1.0f; // -levelOf (below) > 2 >= -levelOf (atOrAbove)
        while (std::nextafter (below, 2.0f) < atOrAbove)
        {
            const auto middle = std::bit_cast<float> ((std::bit_cast<uint32_t> (below) + std::bit_cast<uint32_t> (atOrAbove)) / 2);
            (-levelOf (middle) <= 2.0f ? atOrAbove : below) = middle;
        }
        return atOrAbove;
    }

    const float gentleReleaseFloor = findGentleReleaseFloor();
} // namespace

float compressorGentleReleaseFloor() noexcept { return gentleReleaseFloor; }

// ---------------------------------------------------------------------------

void CompressorModule::clearGains() noexcept
{
    detectorGain = { 1.0f, 1.0f };
    smoothedGain = { 1.0f, 1.0f };
    attackPeakDb = { -1.0f, -1.0f };
}

void CompressorModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    reset();
}

void CompressorModule::reset()
{
    if (! (sampleRate > 0.0f))
        return;
    clearGains();
}

CompressorModule::SettingsNow CompressorModule::settingsNow() const noexcept
{
    return { input.snapshot(), mix.snapshot(), output.snapshot(), attack.snapshot(), ratio.snapshot(), threshold.snapshot(), release.snapshot() };
}

// A wet frame's curve and release step; before a positive sample rate the curve stays as it was.
const CompressorModule::Shape& CompressorModule::shapeAt (float p, const SettingsNow& now) noexcept
{
    if (sampleRate > 0.0f)
        shape.curve = curveFor (now.attack.at (p), now.ratio.at (p), now.threshold.at (p), sampleRate);
    shape.releaseStep = releaseStepOf (now.release.at (p), sampleRate);
    return shape;
}

float CompressorModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto now = settingsNow();
    const auto x = sample * inputGain (now.input.at (p));
    const auto mixPercent = now.mix.at (p);
    const auto gainOut = outputGain (now.output.at (p));
    if (isDry (mixPercent))
        return x * gainOut;
    return compressSample (x, (size_t) (channel == 0 ? 0 : 1), mixPercent, shapeAt (p, now)) * gainOut;
}

void CompressorModule::processChunk (const ChainChunk& chunk) noexcept
{
    // A third channel takes the second's gains in turn with it, frame by
    // frame: left to process(), as is a module without a sample rate.
    if (chunk.numChannels > 2 || ! (sampleRate > 0.0f))
    {
        processSampleBySample (*this, chunk);
        return;
    }

    if (runInPiecesAPlanHolds (chunk, [this] (const ChainChunk& piece) { processChunk (piece); }))
        return;

    // Each stage runs over the chunk's wet frames before the next begins: the
    // library calls of a stage (static gain, arcsine) no longer wait on the
    // previous sample's gains, so they overlap.
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    planFrames (chunk, progressAt, now);
    for (int c = 0; c < chunk.numChannels; ++c)
    {
        if (now.curveMoves())
            compressInStages<true> (chunk.channel (c), (size_t) c, chunk.length);
        else
            compressInStages<false> (chunk.channel (c), (size_t) c, chunk.length);
    }
}

void CompressorModule::planFrames (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept
{
    auto& s = plan;
    const auto length = chunk.length;
    fillFrames (s.gainIn, length, progressAt, now.input.moves, [&] (float p) { return inputGain (now.input.at (p)); });
    fillFrames (s.gainOut, length, progressAt, now.output.moves, [&] (float p) { return outputGain (now.output.at (p)); });
    fillFrames (s.mixPercent, length, progressAt, now.mix.moves, [&] (float p) { return now.mix.at (p); });

    size_t count = 0;
    for (int k = 0; k < length; ++k)
    {
        s.wetFrames[count] = (uint16_t) k;
        count += isDry (s.mixPercent[(size_t) k]) ? 0u : 1u;
    }
    s.wetCount = count;

    // Only a wet frame designs a curve, as in process().
    if (now.curveMoves())
        for (size_t i = 0; i < count; ++i)
            s.shapes[i] = shapeAt (progressAt[s.wetFrames[i]], now);
    else if (count > 0)
        s.shapes[0] = shapeAt (0.0f, now);
}

// First stage's release: faster the more the gain is reduced.
float CompressorModule::releaseStepFor (float targetGain, const CompressorCurve& curve) noexcept
{
    if (targetGain >= gentleReleaseFloor)
        return curve.gentleReleaseStep;
    const auto targetDb = levelOf (targetGain);
    return -targetDb <= 2.0f ? curve.gentleReleaseStep : std::pow (10.0f, 0.05f * std::max (2.0f, -targetDb) * curve.inverseStepLength) - 1.0f;
}

// Second stage's attack: eased by the largest overshoot (in dB) since it began.
float CompressorModule::attackStepFor (size_t slot, float overshoot, const CompressorCurve& curve) noexcept
{
    auto& peak = attackPeakDb[slot];
    // The level never falls as the overshoot rises, so one no larger than the
    // peak's own (a finite one) cannot raise the peak.
    const auto mayRaisePeak = peak == -1.0f || ! (overshoot <= peakOvershoot[slot]) || ! std::isfinite (peakOvershoot[slot]);
    if (mayRaisePeak)
    {
        const auto rawOvershootDb = 20.0f * std::log10 (overshoot);
        const auto overshootDb = std::isfinite (rawOvershootDb) ? rawOvershootDb : 1.0f;
        if (peak == -1.0f || overshootDb > peak)
        {
            peak = overshootDb;
            peakOvershoot[slot] = overshoot;
        }
    }

    if (peak < 0.5f)
        return curve.smallOvershootStep;
    return easedAttackStepOf[slot] (peak, curve.inverseAttackLength);
}

float CompressorModule::firstStage (float g1, float targetGain, const CompressorCurve& curve) const noexcept
{
    // Instant attack, a release that speeds up with the reduction.
    if (targetGain <= g1 || std::isnan (targetGain) || std::isnan (g1))
        return afterFirstStage (targetGain);
    return afterFirstStage (g1 + (targetGain - g1) * releaseStepFor (targetGain, curve));
}

float CompressorModule::afterFirstStage (float g1) noexcept
{
    g1 = std::min (g1, 1.0f);
    return std::isfinite (g1) ? g1 : 1.0f;
}

float CompressorModule::secondStage (size_t slot, float g2, float arcGain, const Shape& frameShape) noexcept
{
    // In the arcsine domain: attack eased by the overshoot, release at a fixed rate.
    // An overshoot of at least 1 is exactly one of at least 0 dB: its level in
    // decibels is needed only then, while the gain eases down.
    const auto overshoot = g2 / arcGain;
    if (overshoot >= 1.0f)
        return g2 + (arcGain - g2) * attackStepFor (slot, overshoot, frameShape.curve);
    attackPeakDb[slot] = -1.0f;
    return std::min (g2 * frameShape.releaseStep, 1.0f);
}

float CompressorModule::wetAndDry (float x, float gain, float mixPercent, float makeupGain) noexcept
{
    const auto fraction = mixPercent / 100.0f;
    return x * (fraction * makeupGain * gain + (1.0f - fraction));
}

float CompressorModule::compressSample (float x, size_t slot, float mixPercent, const Shape& frameShape) noexcept
{
    const auto& curve = frameShape.curve;
    detectorGain[slot] = firstStage (detectorGain[slot], compressorStaticGain (std::abs (x), curve), curve);
    smoothedGain[slot] = secondStage (slot, smoothedGain[slot], arcOf[slot] (detectorGain[slot]), frameShape);
    return wetAndDry (x, gainOf[slot] (smoothedGain[slot]), mixPercent, curve.makeupGain);
}

// compressSample's steps, each over the chunk's wet frames before the next.
template <bool eachWetFrameItsOwnShape>
void CompressorModule::compressInStages (float* samples, size_t slot, int length) noexcept
{
    auto& s = plan;
    const auto count = s.wetCount;
    const auto steady = s.shapes[0]; // a copy, which the stores below cannot reach
    const auto shapeOf = [&] (size_t i) -> const Shape& { return eachWetFrameItsOwnShape ? s.shapes[i] : steady; };

    for (size_t i = 0; i < count; ++i)
    {
        const auto k = s.wetFrames[i];
        s.input[i] = samples[k] * s.gainIn[k];
    }

    // The static curve, sorted first by the part of the curve each sample meets:
    // an unpredictable branch per sample costs more than the sort.
    size_t inKnee = 0, pastKnee = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const auto& curve = shapeOf (i).curve;
        const auto level = std::abs (s.input[i]);
        s.target[i] = 1.0f;
        const auto compressed = compresses (level, curve);
        const auto past = beyondKnee (level, curve);
        s.kneeSamples[inKnee] = (uint16_t) i;
        inKnee += compressed && ! past ? 1 : 0;
        s.pastKneeSamples[pastKnee] = (uint16_t) i;
        pastKnee += compressed && past ? 1 : 0;
    }
    for (size_t j = 0; j < inKnee; ++j)
    {
        const auto i = s.kneeSamples[j];
        s.target[i] = gainInKnee (std::abs (s.input[i]), shapeOf (i).curve);
    }
    for (size_t j = 0; j < pastKnee; ++j)
    {
        const auto i = s.pastKneeSamples[j];
        s.target[i] = gainBeyondKnee (std::abs (s.input[i]), shapeOf (i).curve);
    }

    auto g1 = detectorGain[slot];
    for (size_t i = 0; i < count; ++i)
        s.detector[i] = g1 = firstStage (g1, s.target[i], shapeOf (i).curve);
    detectorGain[slot] = g1;

    for (size_t i = 0; i < count; ++i)
        s.arc[i] = arcOf[slot] (s.detector[i]);

    auto g2 = smoothedGain[slot];
    for (size_t i = 0; i < count; ++i)
        s.smoothed[i] = g2 = secondStage (slot, g2, s.arc[i], shapeOf (i));
    smoothedGain[slot] = g2;

    // The gains always lie in the polynomial's quarter turn; checked first, so
    // that the sines of the whole chunk run side by side.
    auto allWithin = true;
    for (size_t i = 0; i < count; ++i)
        allWithin = allWithin && withinQuarterTurn (s.smoothed[i] * quarterTurn);
    if (allWithin)
        for (size_t i = 0; i < count; ++i)
            s.sine[i] = quarterTurnSine (s.smoothed[i] * quarterTurn);
    else
        for (size_t i = 0; i < count; ++i)
            s.sine[i] = gainOf[slot] (s.smoothed[i]);

    // A dry frame takes the gains alone.
    if (count < (size_t) length)
        for (size_t k = 0; k < (size_t) length; ++k)
            if (isDry (s.mixPercent[k]))
                samples[k] = samples[k] * s.gainIn[k] * s.gainOut[k];
    for (size_t i = 0; i < count; ++i)
    {
        const auto k = s.wetFrames[i];
        samples[k] = wetAndDry (s.input[i], s.sine[i], s.mixPercent[k], shapeOf (i).curve.makeupGain) * s.gainOut[k];
    }
}
} // namespace tamborel
