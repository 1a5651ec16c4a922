/*
 * Adds harmonics by high-passing each channel, driving that band through a tanh and summing the
 * result onto the gained input, so the mix scales only what is added. A frame's gains, mix and
 * drive are derived once in frameAt and shared by its channels, while each channel keeps its own
 * filter and the frequency that filter was last designed at. The per-sample and chunk paths both
 * end in exciteSample and differ in how often they read the settings. Preparation has to size the
 * per-channel vectors first; until then both paths leave the audio as it is.
 */
#include "Excite.h"

namespace tamborel
{
float exciterDrive (float amount) noexcept
{
    // Amount moves the drive by +-12 dB around 16 dB; the twofold factor keeps
    // the default's classic voicing, 2 x 10^0.8.
    const auto limited = amount > 0.0f ? (amount < 100.0f ? amount : 100.0f) : 0.0f;
    // Amount 100 gives 16 + 50 x 0.24 = 28 dB, so 2 x 10^1.4, about 50.2; amount 0 gives 4 dB,
    // about 3.17. NaN fails the first comparison above and counts as 0.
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
        // Stands until reset designs the real high-pass; if the sample rate is not above zero,
        // reset returns early and prepare leaves this design in place.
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
        // NaN equals nothing, so designChannel cannot skip the next design. The record holds no
        // sample rate, so an unchanged frequency would otherwise keep coefficients made for the
        // old rate.
        designedFrequency[channel] = std::numeric_limits<float>::quiet_NaN();
        _updateFilterCoefficients ((int) channel, storedFrequency);
    }
}

float ExciteModule::designFrequencyFor (float frequency) const noexcept
{
    // NaN counts as the lowest frequency; at low host rates the top of the range
    // would lie above Nyquist, where the design turns unstable.
    const auto limited = frequency > 1000.0f ? (frequency < 20000.0f ? frequency : 20000.0f) : 1000.0f;
    return limitBelowNyquist (limited, (double) sampleRate);
}

void ExciteModule::_updateFilterCoefficients (int channel, float frequency) noexcept
{
    if (channel < 0 || (size_t) channel >= highPass.size())
        return;
    designChannel ((size_t) channel, designFrequencyFor (frequency));
}

void ExciteModule::designChannel (size_t channel, float designFrequency) noexcept
{
    auto& designed = designedFrequency[channel];
    if (designFrequency == designed)
        return;
    highPass[channel].setDesign (ArrayDesigns::makeHighPass ((double) sampleRate, designFrequency, 0.7f));
    designed = designFrequency;
}

// Inlined: a frame handed back through memory and read again at once
// costs the chunk loop more than working it out in place.
forcedinline ExciteModule::Frame ExciteModule::frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot mixNow,
                                           SweptPair::Snapshot outputNow, SweptPair::Snapshot amtNow) noexcept
{
    const auto m = mixNow.at (p);
    // The mix is in percent: 0.0005 counts as off, while 0.002 is on with a wet share of 0.00002.
    const auto bypassed = std::abs (m) < 0.001f;
    // The drive is only needed, and only worked out, while the mix is on.
    return { inputGainCache (inputNow.at (p)), m / 100.0f, outputGainCache (outputNow.at (p)), bypassed ? 0.0f : driveCache (amtNow.at (p)), bypassed };
}

forcedinline float ExciteModule::exciteSample (float s, Biquad& filter, const Frame& frame) noexcept
{
    const auto x = s * frame.inputGain;
    // A bypassed frame still gets both gains, but its filter does not run: the memory stays frozen
    // and carries on from there once the mix returns.
    if (frame.bypassed)
        return x * frame.outputGain;

    auto band = filter.processSample (x);
    // The filter feeds back its own output, so a non-finite value would linger in its memory;
    // clearing it costs this sample its harmonics only.
    if (! std::isfinite (band))
    {
        filter.reset();
        band = 0.0f;
    }
    // The dry part is never turned down: with x at 0.5, wet at 0.5 and the tanh near 1, the sum is
    // 0.5 + 0.5 x 0.5 = 0.75 before the output gain.
    return (x + frame.wet * harmonicsAtDrive (band, frame.drive)) * frame.outputGain;
}

float ExciteModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel >= getPreparedChannels() || (size_t) channel >= highPass.size())
        return s;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto snapshotOf = [] (const SweptPair& setting) { return setting.snapshot (sweepThreshold); };
    const auto frame = frameAt (p, snapshotOf (input), snapshotOf (mix), snapshotOf (output), snapshotOf (amt));
    if (! frame.bypassed)
        _updateFilterCoefficients (channel, freq.swept (p, sweepThreshold));
    return exciteSample (s, highPass[(size_t) channel], frame);
}

void ExciteModule::processChunk (const ChainChunk& chunk) noexcept
{
    // Channels beyond the prepared ones have no filter and stay untouched, without even the gains.
    const auto channels = std::min (chunk.numChannels, (int) highPass.size());
    if (channels <= 0)
        return;

    const auto* progressAt = chunk.progressFor (getFollow());
    const auto snapshotOf = [] (const SweptPair& setting) { return setting.snapshot (sweepThreshold); };
    const auto inputNow = snapshotOf (input), mixNow = snapshotOf (mix), outputNow = snapshotOf (output);
    const auto amtNow = snapshotOf (amt), freqNow = snapshotOf (freq);
    const auto steadyDesign = designFrequencyFor (freqNow.start);

    if (channels > 2)
    {
        for (int k = 0; k < chunk.length; ++k)
        {
            const auto p = progressAt[k];
            const auto frame = frameAt (p, inputNow, mixNow, outputNow, amtNow);
            const auto designFrequency = freqNow.moves ? designFrequencyFor (freqNow.at (p)) : steadyDesign;
            for (int c = 0; c < channels; ++c)
            {
                if (! frame.bypassed)
                    designChannel ((size_t) c, designFrequency);
                auto& x = chunk.channel (c)[k];
                x = exciteSample (x, highPass[(size_t) c], frame);
            }
        }
        return;
    }

    // One or two channels: the filters are worked on as locals (the samples
    // written through the channel pointers could otherwise alias their memory)
    // and handed back to the members around a new design.
    const auto stereo = channels == 2;
    auto* left = chunk.channel (0);
    auto* right = stereo ? chunk.channel (1) : nullptr;
    auto leftFilter = highPass[0];
    auto rightFilter = stereo ? highPass[1] : Biquad {};
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto frame = frameAt (p, inputNow, mixNow, outputNow, amtNow);
        if (! frame.bypassed)
        {
            const auto designFrequency = freqNow.moves ? designFrequencyFor (freqNow.at (p)) : steadyDesign;
            // Both records are checked because process designs one channel at a time, so they can
            // differ. In mono the second is not read, as it may not exist.
            if (! (designFrequency == designedFrequency[0] && (! stereo || designFrequency == designedFrequency[1])))
            {
                // The member's memory is out of date while the local runs. Handing it back first
                // lets the new design join the current memory; without this the filter would jump
                // back to an earlier state.
                highPass[0] = leftFilter;
                designChannel (0, designFrequency);
                leftFilter = highPass[0];
                if (stereo)
                {
                    highPass[1] = rightFilter;
                    designChannel (1, designFrequency);
                    rightFilter = highPass[1];
                }
            }
        }
        left[k] = exciteSample (left[k], leftFilter, frame);
        if (stereo)
            right[k] = exciteSample (right[k], rightFilter, frame);
    }
    // Without this the next chunk would start from the memory of the last design or of this
    // chunk's start.
    highPass[0] = leftFilter;
    if (stereo)
        highPass[1] = rightFilter;
}
} // namespace tamborel
