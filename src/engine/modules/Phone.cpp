#include "Phone.h"

namespace tamborel
{
TelephoneDesigns TelephoneDesigns::forPeak (float peak, double sampleRate) noexcept
{
    const auto d = peak > 100.0f ? 1.0f : (peak >= 0.0f ? peak * 0.01f : 0.0f);

    TelephoneDesigns designs {};
    designs.highPassFrequency = 570.0f + 1140.0f * d;
    designs.lowPassFrequency = 4400.0f - 2200.0f * d;
    designs.bandQ = 1.1f + 2.2f * d;
    designs.bellQ = 1.8f + 3.6f * d;
    designs.bellGain = decibelGain (-(0.75f + 1.5f * d));

    // At the lowest rates the 4400 Hz corner would pass Nyquist.
    const auto limit = [sampleRate] (float frequency) { return limitBelowNyquist (frequency, sampleRate); };
    designs.highPass = ArrayDesigns::makeHighPass (sampleRate, limit (designs.highPassFrequency), designs.bandQ);
    designs.bell = ArrayDesigns::makePeakFilter (sampleRate, limit (1200.0f), designs.bellQ, designs.bellGain);
    designs.lowPass = ArrayDesigns::makeLowPass (sampleRate, limit (designs.lowPassFrequency), designs.bandQ);
    return designs;
}

void PhoneModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    for (auto* filters : { &highPass, &bell, &lowPass })
        for (auto& filter : *filters)
            filter.prepare (spec);
    reset();
}

void PhoneModule::reset()
{
    for (auto* filters : { &highPass, &bell, &lowPass })
        for (auto& filter : *filters)
            filter.reset();
    designedPeak = std::numeric_limits<float>::quiet_NaN();
    _updateFilters (peak.get());
}

void PhoneModule::_updateFilters (float peakValue) noexcept
{
    // The designs depend on the peak alone: a steady peak needs no new ones.
    if (peakValue == designedPeak || ! (sampleRate > 0.0f))
        return;
    designedPeak = peakValue;

    const auto designs = TelephoneDesigns::forPeak (peakValue, (double) sampleRate);
    for (size_t channel = 0; channel < 2; ++channel)
    {
        highPass[channel].setDesign (designs.highPass);
        bell[channel].setDesign (designs.bell);
        lowPass[channel].setDesign (designs.lowPass);
    }
}

float PhoneModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel > 1)
        return sample;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto x = sample * inputGain (input.swept (p));
    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return x * outputGain (output.swept (p));

    _updateFilters (peak.swept (p));

    const auto index = (size_t) channel;
    auto y = lowPass[index].processSample (bell[index].processSample (highPass[index].processSample (x)));
    if (! std::isfinite (y))
    {
        // A bad sample would stay in the filters' memory for good.
        for (auto* filters : { &highPass, &bell, &lowPass })
            (*filters)[index].reset();
        y = 0.0f;
    }
    return x * (1.0f - m * 0.01f) + m * 0.01f * y * outputGain (output.swept (p));
}

double PhoneModule::magnitudeAt (int channel, double frequency) const noexcept
{
    const auto index = (size_t) juce::jlimit (0, 1, channel);
    const auto rate = (double) sampleRate;
    return highPass[index].magnitudeAt (frequency, rate) * bell[index].magnitudeAt (frequency, rate) * lowPass[index].magnitudeAt (frequency, rate);
}
} // namespace tamborel
