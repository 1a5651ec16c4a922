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

// ---------------------------------------------------------------------------

void CompressorModule::_updateCoefficients (float attackMs, float newRatio, float thresholdDb) noexcept
{
    if (! (sampleRate > 0.0f))
        return;
    // The curve depends on nothing else, so an unchanged setting keeps it.
    if (curveValid && attackMs == lastAttackMs && newRatio == curve.ratio && thresholdDb == curve.thresholdDb)
        return;
    curve = designCompressorCurve (attackMs, newRatio, thresholdDb, sampleRate);
    lastAttackMs = attackMs;
    curveValid = true;
}

// Both gains stay put for as long as nothing is compressed, and the second
// for as long as it rests at unity: their curves are recomputed only on a move.
float CompressorModule::arcGainOf (size_t slot, float g1) noexcept
{
    auto& cache = arcCaches[slot];
    if (! (g1 == cache.from))
    {
        cache.from = g1;
        cache.to = std::asin (g1) * quarterTurnsPerRadian;
    }
    return cache.to;
}

float CompressorModule::gainOfArc (size_t slot, float g2) noexcept
{
    auto& cache = gainCaches[slot];
    if (! (g2 == cache.from))
    {
        cache.from = g2;
        cache.to = sineOfQuarterTurn (g2 * quarterTurn);
    }
    return cache.to;
}

void CompressorModule::clearGains() noexcept
{
    detectorGain = { 1.0f, 1.0f };
    smoothedGain = { 1.0f, 1.0f };
    attackPeakDb = { -1.0f, -1.0f };
}

void CompressorModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    curveValid = false;
    releaseMs = -1.0f;
    reset();
}

void CompressorModule::reset()
{
    if (! (sampleRate > 0.0f))
        return;
    clearGains();
    _updateCoefficients (attack.get(), ratio.get(), threshold.get());
}

CompressorModule::SettingsNow CompressorModule::settingsNow() const noexcept
{
    return { input.snapshot(), mix.snapshot(), output.snapshot(), attack.snapshot(), ratio.snapshot(), threshold.snapshot(), release.snapshot() };
}

CompressorModule::Frame CompressorModule::frameAt (float p, const SettingsNow& now) noexcept
{
    const Frame frame { inputGain (now.input.at (p)), now.mix.at (p), outputGain (now.output.at (p)) };
    if (frame.mixPercent < 0.001f)
        return frame;

    _updateCoefficients (now.attack.at (p), now.ratio.at (p), now.threshold.at (p));
    const auto releaseSetting = now.release.at (p);
    if (! (releaseSetting == releaseMs))
    {
        releaseMs = releaseSetting;
        // The second stage rises 5 dB per release time.
        releaseStep = std::pow (10.0f, 0.25f / (releaseSetting * sampleRate * 0.001f));
    }
    return frame;
}

float CompressorModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto frame = frameAt (p, settingsNow());
    const auto x = sample * frame.inputGain;
    if (frame.mixPercent < 0.001f)
        return x * frame.outputGain;
    return compressSample (x, (size_t) (channel == 0 ? 0 : 1), frame.mixPercent) * frame.outputGain;
}

void CompressorModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    if (compressChunkInStages (chunk, progressAt, now))
        return;

    // Frame by frame where the stages cannot go: a curve or release that moves
    // between samples, a dry frame, a third channel. The stages sort a chunk's
    // samples by the part of one curve each meets, so they need one curve for
    // the chunk; they carry the module's steady cost, this loop its sweeps.
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto frame = frameAt (progressAt[k], now);
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto& sample = chunk.channel (c)[k];
            const auto x = sample * frame.inputGain;
            sample = (frame.mixPercent < 0.001f ? x : compressSample (x, (size_t) (c == 0 ? 0 : 1), frame.mixPercent)) * frame.outputGain;
        }
    }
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

// First stage's release: faster the more the gain is reduced.
float CompressorModule::releaseStepFor (float targetGain) const noexcept
{
    if (targetGain >= gentleReleaseFloor)
        return curve.gentleReleaseStep;
    const auto targetDb = levelOf (targetGain);
    return -targetDb <= 2.0f ? curve.gentleReleaseStep : std::pow (10.0f, 0.05f * std::max (2.0f, -targetDb) * curve.inverseStepLength) - 1.0f;
}

// Second stage's attack: eased by the largest overshoot (in dB) since it began.
float CompressorModule::attackStepFor (size_t slot, float overshoot) noexcept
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

    auto& cache = attackSteps[slot];
    if (! (peak == cache.peakDb && curve.inverseAttackLength == cache.inverseLength))
    {
        cache.peakDb = peak;
        cache.inverseLength = curve.inverseAttackLength;
        cache.step = 1.0f - std::pow (0.25f / peak, curve.inverseAttackLength);
    }
    return cache.step;
}

float CompressorModule::firstStage (float g1, float targetGain) const noexcept
{
    // Instant attack, a release that speeds up with the reduction.
    if (targetGain <= g1 || std::isnan (targetGain) || std::isnan (g1))
        return afterFirstStage (targetGain);
    return afterFirstStage (g1 + (targetGain - g1) * releaseStepFor (targetGain));
}

float CompressorModule::afterFirstStage (float g1) noexcept
{
    g1 = std::min (g1, 1.0f);
    return std::isfinite (g1) ? g1 : 1.0f;
}

float CompressorModule::secondStage (size_t slot, float g2, float arcGain) noexcept
{
    // In the arcsine domain: attack eased by the overshoot, release at a fixed rate.
    // An overshoot of at least 1 is exactly one of at least 0 dB: its level in
    // decibels is needed only then, while the gain eases down.
    const auto overshoot = g2 / arcGain;
    if (overshoot >= 1.0f)
        return g2 + (arcGain - g2) * attackStepFor (slot, overshoot);
    attackPeakDb[slot] = -1.0f;
    return std::min (g2 * releaseStep, 1.0f);
}

float CompressorModule::wetAndDry (float x, float gain, float mixPercent) const noexcept
{
    const auto fraction = mixPercent / 100.0f;
    return x * (fraction * curve.makeupGain * gain + (1.0f - fraction));
}

float CompressorModule::compressSample (float x, size_t slot, float mixPercent) noexcept
{
    detectorGain[slot] = firstStage (detectorGain[slot], compressorStaticGain (std::abs (x), curve));
    smoothedGain[slot] = secondStage (slot, smoothedGain[slot], arcGainOf (slot, detectorGain[slot]));
    return wetAndDry (x, gainOfArc (slot, smoothedGain[slot]), mixPercent);
}

bool CompressorModule::compressChunkInStages (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now) noexcept
{
    const auto curveSteady = ! (now.attack.moves || now.ratio.moves || now.threshold.moves || now.release.moves);
    if (! curveSteady || chunk.numChannels > 2 || chunk.length > ChainChunk::maxLength)
        return false;

    if (chunk.length == 0)
        return true;

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto frame = frameAt (progressAt[k], now);
        if (frame.mixPercent < 0.001f)
            return false; // a dry frame leaves the gains where they are: frame by frame
        stages.frames[(size_t) k] = frame;
    }
    for (int c = 0; c < chunk.numChannels; ++c)
        compressChannelInStages (chunk.channel (c), (size_t) c, (size_t) chunk.length);
    return true;
}

// Each stage runs over the whole chunk before the next begins: the library
// calls of a stage (static gain, arcsine) no longer wait on the previous
// sample's gains, so they overlap.
void CompressorModule::compressChannelInStages (float* samples, size_t slot, size_t length) noexcept
{
    auto& s = stages;
    // The static curve, sorted first by the part of the curve each sample meets:
    // an unpredictable branch per sample costs more than the sort.
    size_t inKnee = 0, pastKnee = 0;
    for (size_t k = 0; k < length; ++k)
    {
        s.input[k] = samples[k] * s.frames[k].inputGain;
        const auto level = std::abs (s.input[k]);
        s.target[k] = 1.0f;
        const auto compressed = compresses (level, curve);
        const auto past = beyondKnee (level, curve);
        s.kneeSamples[inKnee] = (uint16_t) k;
        inKnee += compressed && ! past ? 1 : 0;
        s.pastKneeSamples[pastKnee] = (uint16_t) k;
        pastKnee += compressed && past ? 1 : 0;
    }
    for (size_t i = 0; i < inKnee; ++i)
        s.target[s.kneeSamples[i]] = gainInKnee (std::abs (s.input[s.kneeSamples[i]]), curve);
    for (size_t i = 0; i < pastKnee; ++i)
        s.target[s.pastKneeSamples[i]] = gainBeyondKnee (std::abs (s.input[s.pastKneeSamples[i]]), curve);

    auto g1 = detectorGain[slot];
    for (size_t k = 0; k < length; ++k)
        s.detector[k] = g1 = firstStage (g1, s.target[k]);
    detectorGain[slot] = g1;

    for (size_t k = 0; k < length; ++k)
        s.arc[k] = arcGainOf (slot, s.detector[k]);

    auto g2 = smoothedGain[slot];
    for (size_t k = 0; k < length; ++k)
        s.smoothed[k] = g2 = secondStage (slot, g2, s.arc[k]);
    smoothedGain[slot] = g2;

    // The gains always lie in the polynomial's quarter turn; checked first, so
    // that the sines of the whole chunk run side by side.
    auto allWithin = true;
    for (size_t k = 0; k < length; ++k)
        allWithin = allWithin && withinQuarterTurn (s.smoothed[k] * quarterTurn);
    if (allWithin)
    {
        for (size_t k = 0; k < length; ++k)
            s.sine[k] = quarterTurnSine (s.smoothed[k] * quarterTurn);
        gainCaches[slot] = { s.smoothed[length - 1], s.sine[length - 1] };
    }
    else
    {
        for (size_t k = 0; k < length; ++k)
            s.sine[k] = gainOfArc (slot, s.smoothed[k]);
    }

    for (size_t k = 0; k < length; ++k)
        samples[k] = wetAndDry (s.input[k], s.sine[k], s.frames[k].mixPercent) * s.frames[k].outputGain;
}
} // namespace tamborel
