/*
 * Gates each sample against a level threshold: loud input drives an envelope towards 1, quiet
 * input lets it fall towards 0, and the envelope scales the wet signal. Both the per-sample and
 * the chunk path resolve the swept settings into one frame, then run the same per-sample step, so
 * they share their arithmetic. The envelopes carry over between calls, so samples must arrive in
 * order, and the sample rate has to be stored before coefficients are derived.
 */
#include "Gate.h"

#include <bit>
#include <cstdint>

namespace tamborel
{
float gateCoefficient (float sampleRate, float milliseconds) noexcept
{
    // Times of 0.1 ms or less, and NaN, count as 0.1 ms, which keeps the divisor below away from
    // zero.
    const auto seconds = milliseconds > 0.1f ? milliseconds * 0.001f : 0.0001f;
    // At 48 kHz, 1 ms gives exp(-1/48), about 0.979, while 50 ms would give 0.9996 and is held at
    // 0.999.
    return std::min (0.999f, std::exp (-1.0f / (sampleRate * seconds)));
}

float gateLevel (float magnitude) noexcept
{
    return magnitude > 1.0e-8f ? 20.0f * std::log10 (magnitude) : -100.0f;
}

float gateOpeningMagnitude (float threshold) noexcept
{
    // Bisection over the bit patterns of positive floats, which order them as
    // their values: the gate stays shut at 1e-8 (its level is -100 dB) and
    // opens at infinity.
    const auto bitsOf = [] (float value) { return std::bit_cast<std::uint32_t> (value); };
    // Throughout the loop the level at shut is not above the threshold and the level at open is.
    // Once the two are adjacent floats, open is the smallest magnitude that opens.
    auto shut = bitsOf (1.0e-8f), open = bitsOf (std::numeric_limits<float>::infinity());
    while (open - shut > 1)
    {
        const auto middle = shut + (open - shut) / 2;
        if (threshold < gateLevel (std::bit_cast<float> (middle)))
            open = middle;
        else
            shut = middle;
    }
    return std::bit_cast<float> (open);
}

void GateModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    reset();
}

void GateModule::reset()
{
    attackCoefficient = gateCoefficient (sampleRate, attack.get());
    releaseCoefficient = gateCoefficient (sampleRate, release.get());
    envelope.fill (0.0f);
}

float GateModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel > 1)
        return sample;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto sweptMix = mix.swept (p);
    // A dry frame skips the input and output gains too, and its envelope stays where it was.
    if (std::abs (sweptMix) < 0.001f)
        return sample;

    const auto frame = frameAt (p, sweptMix, input.snapshot(), attack.snapshot(), release.snapshot(), threshold.snapshot(), output.snapshot());
    return gateSample (sample, envelope[(size_t) channel], frame);
}

void GateModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto channels = std::min (chunk.numChannels, 2);
    const auto mixNow = mix.snapshot();
    const auto inputNow = input.snapshot(), attackNow = attack.snapshot(), releaseNow = release.snapshot();
    const auto thresholdNow = threshold.snapshot(), outputNow = output.snapshot();

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto sweptMix = mixNow.at (p);
        if (std::abs (sweptMix) < 0.001f)
            continue;

        const auto frame = frameAt (p, sweptMix, inputNow, attackNow, releaseNow, thresholdNow, outputNow);
        for (int c = 0; c < channels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = gateSample (x, envelope[(size_t) c], frame);
        }
    }
}

GateModule::Frame GateModule::frameAt (float p, float sweptMix, SweptPair::Snapshot inputNow, SweptPair::Snapshot attackNow,
                                       SweptPair::Snapshot releaseNow, SweptPair::Snapshot thresholdNow,
                                       SweptPair::Snapshot outputNow) noexcept
{
    // These are members that gateSample reads, so this must run before the frame's samples do.
    attackCoefficient = attackCache.coefficient (sampleRate, attackNow.at (p));
    releaseCoefficient = releaseCache.coefficient (sampleRate, releaseNow.at (p));
    const auto thresholdLevel = thresholdNow.at (p);
    // A sweeping threshold would miss the one-entry cache whenever it moved and repeat the whole
    // bisection, about thirty logarithms.
    const auto byMagnitude = ! thresholdNow.moves && hasOpeningMagnitude (thresholdLevel);
    const auto wet = clampUnit (sweptMix * 0.01f);
    return { inputGain (inputNow.at (p)), thresholdLevel, outputGain (outputNow.at (p)), wet, 1.0f - wet, byMagnitude,
             byMagnitude ? openingCache.magnitude (thresholdLevel) : 0.0f };
}

float GateModule::gateSample (float sample, float& env, const Frame& frame) const noexcept
{
    const auto gained = sample * frame.inputGain;

    const auto magnitude = std::abs (gained);
    // The opening magnitude itself opens the gate, hence >=. A NaN magnitude fails the comparison
    // and closes it.
    const auto opens = frame.byMagnitude ? magnitude >= frame.openingMagnitude : frame.threshold < gateLevel (magnitude);
    const auto target = opens ? 1.0f : 0.0f;

    const auto coefficient = target > env ? attackCoefficient : releaseCoefficient;
    // With a coefficient of 0.979, an opening gate goes from 0 to 1 + (0 - 1) * 0.979 = 0.021 in
    // one sample.
    env = clampUnit (target + (env - target) * coefficient);
    // A long release decays towards zero forever; stop before the denormal range.
    if (env < 1.0e-12f)
        env = 0.0f;

    const auto wet = gained * env * frame.outputGain;
    // The dry share is the untouched input, without the input gain that the detector and the wet
    // share use.
    return sample * frame.dry + wet * frame.mix;
}
} // namespace tamborel
