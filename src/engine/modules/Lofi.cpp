#include "Lofi.h"

namespace tamborel
{
namespace
{
    /** The fraction of the rate that survives: 1 - degrade / 100, within 0.05..1. */
    float keptRate (float degrade) noexcept
    {
        auto rate = (100.0f - degrade) / 100.0f;
        if (rate > 1.0f)
            rate = 1.0f;
        if (rate < 0.05f)
            rate = 0.05f;
        return rate;
    }

    bool holds (float rate) noexcept { return (double) rate < 0.99; }

    int holdLengthFor (float rate) noexcept { return juce::jmax (1, (int) (1.0 / (double) rate)); }
} // namespace

int lofiHoldLength (float degrade) noexcept
{
    const auto rate = keptRate (degrade);
    return holds (rate) ? holdLengthFor (rate) : 0;
}

void LofiModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (! (spec.sampleRate > 0.0) || spec.maximumBlockSize == 0 || spec.numChannels == 0)
        return;

    storeSpec (spec);
    preparedChannels = juce::jmin (2, preparedChannels);
}

void LofiModule::reset() {}

float LofiModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel >= juce::jmin (2, getPreparedChannels()) || ! (sampleRate > 0.0f))
        return s;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return s;

    const auto x = s * inputGainCache (input.swept (p));
    const auto rate = keptRate (degrade.swept (p));

    auto y = x;
    if (holds (rate))
    {
        auto& counter = holdCounter[(size_t) channel];
        if (counter <= 0)
        {
            counter = holdLengthFor (rate);
            heldSample[(size_t) channel] = x;
        }
        else
        {
            --counter;
            y = heldSample[(size_t) channel];
        }
    }

    const auto f = limitTo (m / 100.0f, 0.0f, 1.0f);
    return (s * (1.0f - f) + f * y) * outputGainCache (output.swept (p));
}
} // namespace tamborel
