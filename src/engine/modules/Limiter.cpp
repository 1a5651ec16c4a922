#include "Limiter.h"

namespace tamborel
{
namespace
{
    /** Multiplies by the gain of a dB setting unless it is (nearly) 0 dB or not finite. */
    void applyGain (juce::dsp::AudioBlock<float>& block, float decibels) noexcept
    {
        if (! (std::abs (decibels) > 0.001f))
            return;
        const auto gain = decibelGain (decibels);
        if (std::isfinite (gain))
            block.multiplyBy (gain);
    }

    void replaceNonFinite (juce::dsp::AudioBlock<float>& block) noexcept
    {
        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            auto* data = block.getChannelPointer (c);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (data[i]))
                    data[i] = 0.0f;
        }
    }
} // namespace

void LimiterModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    limiter.prepare (spec);
    limiter.reset();
    dryBlock.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize);
    dryBlock.clear();
    latency = 0;
    appliedThreshold = appliedRelease = std::numeric_limits<float>::quiet_NaN();
    applyLimits (threshold.get(), release.get());
    limiter.reset();
}

void LimiterModule::reset()
{
    limiter.reset();
    dryBlock.clear();
}

void LimiterModule::applyLimits (float thresholdDb, float releaseMs) noexcept
{
    const auto newThreshold = limitTo (thresholdDb, -24.0f, 0.0f);
    const auto newRelease = limitTo (releaseMs, 1.0f, 100.0f);
    // Each setter re-derives both of the framework limiter's compressors.
    if (! (newThreshold == appliedThreshold))
        limiter.setThreshold (appliedThreshold = newThreshold);
    if (! (newRelease == appliedRelease))
        limiter.setRelease (appliedRelease = newRelease);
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
    const auto pieceLength = (size_t) dryBlock.getNumSamples();
    if (pieceLength == 0 || block.getNumChannels() == 0 || block.getNumChannels() > (size_t) dryBlock.getNumChannels())
        return;

    const auto p = progress (position.slicePosition, position.sliceLength, position.refreshCounter, position.refreshLength);
    const Settings settings { input.swept (p), mix.swept (p), output.swept (p) };
    if (std::abs (settings.mixPercent) >= 0.001f)
        applyLimits (threshold.swept (p), release.swept (p));

    for (size_t start = 0; start < block.getNumSamples(); start += pieceLength)
        processPiece (block.getSubBlock (start, juce::jmin (pieceLength, block.getNumSamples() - start)), settings);
}

void LimiterModule::processPiece (juce::dsp::AudioBlock<float> piece, const Settings& settings) noexcept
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
    auto dry = juce::dsp::AudioBlock<float> (dryBlock).getSubsetChannelBlock (0, channels).getSubBlock (0, length);
    dry.copyFrom (piece);

    replaceNonFinite (piece);
    limiter.process (juce::dsp::ProcessContextReplacing<float> (piece));
    replaceNonFinite (piece);
    for (size_t c = 0; c < channels; ++c)
        juce::FloatVectorOperations::clip (piece.getChannelPointer (c), piece.getChannelPointer (c), -1.0f, 1.0f, (int) length);

    if (m < 99.9f)
    {
        const auto wetFraction = limitTo (m * 0.01f, 0.0f, 1.0f);
        for (size_t c = 0; c < channels; ++c)
        {
            auto* limited = piece.getChannelPointer (c);
            const auto* original = dry.getChannelPointer (c);
            for (size_t i = 0; i < length; ++i)
                limited[i] = std::isfinite (original[i]) ? limited[i] * wetFraction + original[i] * (1.0f - wetFraction) : 0.0f;
        }
    }

    applyGain (piece, settings.outputDb);
}
} // namespace tamborel
