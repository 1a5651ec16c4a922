/*
 * Band-limits the signal through a high-pass, a bell dip and a low-pass in series, all three
 * designed from a single peak setting. Both processing routes build a Frame of gains and mix,
 * bring the designs up to date if the frame filters, and then run phoneSample on each channel's
 * own filters. designedPeak remembers which peak the current designs belong to, so a steady peak
 * costs no redesign. prepare has to come first, as no design is made without a sample rate.
 */
#include "Phone.h"

namespace tamborel
{
TelephoneDesigns TelephoneDesigns::forPeak (float peak, double sampleRate) noexcept
{
    // The setters store the peak unlimited, so it is bounded here; a NaN fails both comparisons
    // and ends up as 0.
    const auto d = peak > 100.0f ? 1.0f : (peak >= 0.0f ? peak * 0.01f : 0.0f);

    TelephoneDesigns designs {};
    // A peak of 50 gives d = 0.5: corners at 1140 and 3300 Hz, band Q 2.2, bell Q 3.6 and a dip of
    // 1.5 dB. Even at 100 the corners stay apart, at 1710 and 2200 Hz.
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
    for (auto& band : bands)
        for (auto* filter : { &band.highPass, &band.bell, &band.lowPass })
            filter->prepare (spec);
    reset();
}

void PhoneModule::reset()
{
    for (auto& band : bands)
        for (auto* filter : { &band.highPass, &band.bell, &band.lowPass })
            filter->reset();
    // NaN equals nothing, so the next line redesigns even for an unchanged peak; after prepare the
    // sample rate may be a new one.
    designedPeak = std::numeric_limits<float>::quiet_NaN();
    _updateFilters (peak.get());
}

void PhoneModule::_updateFilters (float peakValue) noexcept
{
    // The designs depend on the peak alone: a steady peak needs no new ones.
    if (peakValue == designedPeak || ! (sampleRate > 0.0f))
        return;
    // Recorded only past the rate check, so a call without a sample rate leaves the design still
    // due.
    designedPeak = peakValue;

    const auto designs = TelephoneDesigns::forPeak (peakValue, (double) sampleRate);
    for (auto& band : bands)
    {
        band.highPass.setDesign (designs.highPass);
        band.bell.setDesign (designs.bell);
        band.lowPass.setDesign (designs.lowPass);
    }
}

PhoneModule::Frame PhoneModule::frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot mixNow, SweptPair::Snapshot outputNow) noexcept
{
    const auto m = mixNow.at (p);
    const auto wet = m * 0.01f;
    return { inputGain (inputNow.at (p)), wet, 1.0f - wet, outputGain (outputNow.at (p)), std::abs (m) < 0.001f };
}

forcedinline float PhoneModule::phoneSample (float sample, Band& band, const Frame& frame) noexcept
{
    const auto x = sample * frame.inputGain;
    if (frame.bypassed)
        return x * frame.outputGain;

    auto y = band.lowPass.processSample (band.bell.processSample (band.highPass.processSample (x)));
    if (! std::isfinite (y))
    {
        // A bad sample would stay in the filters' memory for good.
        for (auto* filter : { &band.highPass, &band.bell, &band.lowPass })
            filter->reset();
        y = 0.0f;
    }
    return x * frame.dry + frame.wet * y * frame.outputGain;
}

float PhoneModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel > 1)
        return sample;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto frame = frameAt (p, input.snapshot(), mix.snapshot(), output.snapshot());
    // A peak moved during bypass is caught up here at the first filtering sample, because
    // designedPeak still holds the old value.
    if (! frame.bypassed)
        _updateFilters (peak.swept (p));
    return phoneSample (sample, bands[(size_t) channel], frame);
}

void PhoneModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto inputNow = input.snapshot(), mixNow = mix.snapshot(), outputNow = output.snapshot(), peakNow = peak.snapshot();
    const auto stereo = chunk.numChannels >= 2;
    auto* left = chunk.channel (0);
    auto* right = stereo ? chunk.channel (1) : nullptr;

    // The filters are worked on as locals: the samples written through the
    // channel pointers could otherwise alias their memory.
    auto leftBand = bands[0], rightBand = bands[1];
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto frame = frameAt (p, inputNow, mixNow, outputNow);
        // A steady peak is designed for once, at the first frame that filters.
        if (! frame.bypassed && (peakNow.moves || ! (peakNow.start == designedPeak)))
        {
            // _updateFilters works on the members, so the locals go back first and are fetched
            // again afterwards. Without the store, the reload would return the filters' memory to
            // an earlier point of the chunk.
            bands = { leftBand, rightBand };
            _updateFilters (peakNow.at (p));
            leftBand = bands[0];
            rightBand = bands[1];
        }
        left[k] = phoneSample (left[k], leftBand, frame);
        if (stereo)
            right[k] = phoneSample (right[k], rightBand, frame);
    }
    // Hands the filters' memory on to the next chunk or process call.
    bands = { leftBand, rightBand };
}

double PhoneModule::magnitudeAt (int channel, double frequency) const noexcept
{
    const auto& band = bands[(size_t) juce::jlimit (0, 1, channel)];
    const auto rate = (double) sampleRate;
    // The filters run in series, so their magnitudes multiply: 0.5, 0.9 and 1.0 give 0.45.
    return band.highPass.magnitudeAt (frequency, rate) * band.bell.magnitudeAt (frequency, rate) * band.lowPass.magnitudeAt (frequency, rate);
}
} // namespace tamborel
