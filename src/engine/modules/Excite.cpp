#include "Excite.h"

namespace tamborel
{
float exciterDrive (float amount) noexcept
{
    // Amount moves the drive by +-12 dB around 16 dB; the twofold factor keeps
    // the default's classic voicing, 2 x 10^0.8.
    const auto limited = amount > 0.0f ? (amount < 100.0f ? amount : 100.0f) : 0.0f;
    return 2.0f * std::pow (10.0f, (16.0f + (limited - 50.0f) * 0.24f) * 0.05f);
}

float exciteHarmonics (float highBand, float amount) noexcept
{
    return harmonicsAtDrive (highBand, exciterDrive (amount));
}

void ExciteModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    const auto channels = (size_t) spec.numChannels;
    highPass.resize (channels);
    designedFrequency.resize (channels);
    for (auto& filter : highPass)
    {
        filter.setDesign (passThroughDesign());
        filter.prepare (spec);
        filter.reset();
    }
    reset();
}

void ExciteModule::reset()
{
    if (! (sampleRate > 0.0f))
        return;

    const auto storedFrequency = freq.get();
    for (size_t channel = 0; channel < highPass.size(); ++channel)
    {
        highPass[channel].reset();
        designedFrequency[channel] = std::numeric_limits<float>::quiet_NaN();
        _updateFilterCoefficients ((int) channel, storedFrequency);
    }
}

void ExciteModule::_updateFilterCoefficients (int channel, float frequency) noexcept
{
    if (channel < 0 || (size_t) channel >= highPass.size())
        return;

    // NaN counts as the lowest frequency; at low host rates the top of the range
    // would lie above Nyquist, where the design turns unstable.
    const auto limited = frequency > 1000.0f ? (frequency < 20000.0f ? frequency : 20000.0f) : 1000.0f;
    const auto designFrequency = limitBelowNyquist (limited, (double) sampleRate);

    auto& designed = designedFrequency[(size_t) channel];
    if (designFrequency == designed)
        return;
    highPass[(size_t) channel].setDesign (ArrayDesigns::makeHighPass ((double) sampleRate, designFrequency, 0.7f));
    designed = designFrequency;
}

float ExciteModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel >= getPreparedChannels() || (size_t) channel >= highPass.size())
        return s;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto x = s * inputGainCache (input.swept (p, sweepThreshold));
    const auto m = mix.swept (p, sweepThreshold);
    const auto outputGain = outputGainCache (output.swept (p, sweepThreshold));
    if (std::abs (m) < 0.001f)
        return x * outputGain;

    _updateFilterCoefficients (channel, freq.swept (p, sweepThreshold));
    auto& filter = highPass[(size_t) channel];
    auto band = filter.processSample (x);
    if (! std::isfinite (band))
    {
        filter.reset();
        band = 0.0f;
    }

    return (x + (m / 100.0f) * harmonicsAtDrive (band, driveCache (amt.swept (p, sweepThreshold)))) * outputGain;
}
} // namespace tamborel
