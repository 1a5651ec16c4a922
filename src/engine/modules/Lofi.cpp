/*
 * A sample-and-hold rate reducer: a captured sample is repeated for a stretch set by the degrade
 * setting, then blended with the input. Both process() and processChunk() turn a progress value
 * into a Frame through frameAt, then hand each channel's sample to lofiSample. The hold counter
 * and held sample are kept per channel and carry over between calls, so a channel's samples must
 * arrive in time order.
 */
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

    // A NaN rate compares false, so it means no hold and never reaches the integer cast in
    // holdLengthFor.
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
    // The negated test also refuses a NaN rate; the earlier spec then stays in force.
    if (! (spec.sampleRate > 0.0) || spec.maximumBlockSize == 0 || spec.numChannels == 0)
        return;

    storeSpec (spec);
    // The hold state has room for two channels.
    preparedChannels = juce::jmin (2, preparedChannels);
}

void LofiModule::reset() {}

LofiModule::Frame LofiModule::frameAt (float p, const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& inputNow,
                                       const SweptPair::Snapshot& degradeNow, const SweptPair::Snapshot& outputNow) noexcept
{
    Frame frame {};
    const auto m = mixNow.at (p);
    // With the mix this close to zero, lofiSample returns its input without either gain, and the
    // hold stands still.
    frame.wet = ! (std::abs (m) < 0.001f);
    if (! frame.wet)
        return frame;

    frame.inputGain = inputGainCache (inputNow.at (p));
    const auto rate = keptRate (degradeNow.at (p));
    frame.holdLength = holds (rate) ? holdLengthFor (rate) : 0;
    frame.mixFraction = limitTo (m / 100.0f, 0.0f, 1.0f);
    frame.outputGain = outputGainCache (outputNow.at (p));
    return frame;
}

float LofiModule::lofiSample (float s, int channel, const Frame& frame) noexcept
{
    if (! frame.wet)
        return s;

    const auto x = s * frame.inputGain;
    auto y = x;
    if (frame.holdLength > 0)
    {
        auto& counter = holdCounter[(size_t) channel];
        if (counter <= 0)
        {
            // The length is read only at a capture: at 2, the counter runs 2, 1, 0 and the fourth
            // sample is captured, even if degrade changes meanwhile.
            counter = frame.holdLength;
            // Kept after the input gain, so later gain changes don't touch a held value.
            heldSample[(size_t) channel] = x;
        }
        else
        {
            --counter;
            y = heldSample[(size_t) channel];
        }
    }

    const auto f = frame.mixFraction;
    // The dry share skips the input gain: s = 0.4, y = 0.8 and f = 0.25 give 0.5 before the output
    // gain.
    return (s * (1.0f - f) + f * y) * frame.outputGain;
}

float LofiModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel >= channelsRun())
        return s;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    return lofiSample (s, channel, frameAt (p, mix.snapshot(), input.snapshot(), degrade.snapshot(), output.snapshot()));
}

void LofiModule::processChunk (const ChainChunk& chunk) noexcept
{
    // Channels past the second pass through unchanged.
    const auto channels = juce::jmin (chunk.numChannels, channelsRun());
    if (channels <= 0)
        return;

    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), degradeNow = degrade.snapshot(), outputNow = output.snapshot();
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto frame = frameAt (progressAt[k], mixNow, inputNow, degradeNow, outputNow);
        for (int c = 0; c < channels; ++c)
        {
            auto& x = chunk.channel (c)[k];
            x = lofiSample (x, c, frame);
        }
    }
}
} // namespace tamborel
