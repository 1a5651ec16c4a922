#include "Compressor.h"

namespace tamborel
{
namespace
{
    constexpr float halfPi = juce::MathConstants<float>::halfPi;
    constexpr float twoOverPi = 2.0f / juce::MathConstants<float>::pi;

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

float compressorStaticGain (float level, const CompressorCurve& c) noexcept
{
    if (level < 0.0001f || level < c.linearThreshold)
        return 1.0f;
    if (level < c.kneeTopLevel)
        return kneeOutput (level, c.linearThreshold, c.kneeCurvature) / level;
    const auto outDb = c.kneeTopOutputDb + (20.0f * std::log10 (level) - c.thresholdDb - CompressorCurve::kneeDb) / c.ratio;
    return std::pow (10.0f, outDb / 20.0f) / level;
}

// ---------------------------------------------------------------------------

void CompressorModule::_updateCoefficients (float attackMs, float newRatio, float thresholdDb) noexcept
{
    if (! (sampleRate > 0.0f))
        return;
    // The curve depends on nothing else, so an unchanged setting keeps it.
    if (caching && curveValid && attackMs == lastAttackMs && newRatio == curve.ratio && thresholdDb == curve.thresholdDb)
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
    if (! caching || ! (g1 == cache.from))
    {
        cache.from = g1;
        cache.to = std::asin (g1) * twoOverPi;
    }
    return cache.to;
}

float CompressorModule::gainOfArc (size_t slot, float g2) noexcept
{
    auto& cache = gainCaches[slot];
    if (! caching || ! (g2 == cache.from))
    {
        cache.from = g2;
        cache.to = oscillatorSine (g2 * halfPi);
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

float CompressorModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto recompute = ! caching;
    const auto x = sample * inputGain (input.swept (p), recompute);

    const auto m = mix.swept (p);
    if (m < 0.001f)
        return x * outputGain (output.swept (p), recompute);

    _updateCoefficients (attack.swept (p), ratio.swept (p), threshold.swept (p));
    const auto releaseSetting = release.swept (p);
    if (recompute || ! (releaseSetting == releaseMs))
    {
        releaseMs = releaseSetting;
        // The second stage rises 5 dB per release time.
        releaseStep = std::pow (10.0f, 0.25f / (releaseSetting * sampleRate * 0.001f));
    }

    const auto slot = (size_t) (channel == 0 ? 0 : 1);
    const auto targetGain = compressorStaticGain (std::abs (x), curve);

    // First stage: instant attack, a release that speeds up with the reduction.
    auto g1 = detectorGain[slot];
    if (targetGain <= g1 || std::isnan (targetGain) || std::isnan (g1))
    {
        g1 = targetGain;
    }
    else
    {
        const auto targetDb = targetGain > 1.0e-10f ? 20.0f * std::log10 (targetGain) : -100.0f;
        const auto step = ! recompute && -targetDb <= 2.0f
                              ? curve.gentleReleaseStep
                              : std::pow (10.0f, 0.05f * std::max (2.0f, -targetDb) * curve.inverseStepLength) - 1.0f;
        g1 = g1 + (targetGain - g1) * step;
    }
    g1 = std::min (g1, 1.0f);
    if (! std::isfinite (g1))
        g1 = 1.0f;
    detectorGain[slot] = g1;

    // Second stage, in the arcsine domain: attack eased by the overshoot, release at a fixed rate.
    const auto arcGain = arcGainOf (slot, g1);
    auto g2 = smoothedGain[slot];
    auto peak = attackPeakDb[slot];
    const auto overshoot = g2 / arcGain;
    // An overshoot of at least 1 is exactly one of at least 0 dB: its level in
    // decibels is needed only then, while the gain eases down.
    if (overshoot >= 1.0f)
    {
        const auto rawOvershootDb = 20.0f * std::log10 (overshoot);
        const auto overshootDb = std::isfinite (rawOvershootDb) ? rawOvershootDb : 1.0f;
        if (peak == -1.0f || overshootDb > peak)
            peak = overshootDb;
        const auto step = peak < 0.5f ? (recompute ? 1.0f - std::pow (0.5f, curve.inverseAttackLength) : curve.smallOvershootStep)
                                      : 1.0f - std::pow (0.25f / peak, curve.inverseAttackLength);
        g2 = g2 + (arcGain - g2) * step;
    }
    else
    {
        peak = -1.0f;
        g2 = std::min (g2 * releaseStep, 1.0f);
    }
    smoothedGain[slot] = g2;
    attackPeakDb[slot] = peak;

    const auto gain = gainOfArc (slot, g2);
    const auto fraction = m / 100.0f;
    const auto out = x * (fraction * curve.makeupGain * gain + (1.0f - fraction));
    return out * outputGain (output.swept (p), recompute);
}
} // namespace tamborel
