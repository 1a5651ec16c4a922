#include "Fade.h"

namespace tamborel
{
float fadeCurveProgress (int curve, float progress) noexcept
{
    if (curve == 2)
        return (std::sin ((progress - 0.5f) * juce::MathConstants<float>::pi) + 1.0f) * 0.5f;
    if (curve == 1)
        return progress * progress;
    return progress;
}

void FadeModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    fadeHandler.prepare (spec.sampleRate);
}

void FadeModule::reset() {}

int FadeModule::curveIndex() const noexcept
{
    const auto curveValue = curve.get();
    return curveValue >= 1.0f ? (int) std::min (curveValue, 2.0f) : 0;
}

FadeModule::Frame FadeModule::settingsAt (float p, const Snapshots& now) noexcept
{
    Frame frame {};
    frame.inputGain = inputGain (now.input.at (p));
    frame.mix = now.mix.at (p);
    frame.outputGain = outputGain (now.output.at (p));
    frame.wet = isWetMix (frame.mix);
    if (frame.wet)
        frame.volumeGain = volumeGainAt (now.vol.at (p));
    return frame;
}

float FadeModule::volumeGainAt (float sweptVol) noexcept
{
    return sweptVol <= -60.1f ? 0.0f : volumeGain (sweptVol);
}

FadeModule::Frame FadeModule::withMix (Frame frame, float volumeGainNow, float mixPercent) noexcept
{
    frame.volumeGain = volumeGainNow;
    frame.mix = mixPercent;
    frame.wet = isWetMix (mixPercent);
    return frame;
}

float FadeModule::edgeAt (int followMode, const ChainPosition& at) const noexcept
{
    if (followMode == 1)
        return fadeHandler.edgeGain (at.refreshCounter, at.refreshLength) * fadeHandler.endGain (at.refreshCounter, at.refreshLength);
    return fadeHandler.edgeGain (at.slicePosition, at.sliceLength);
}

float FadeModule::fadeSample (float sample, const Frame& frame) noexcept
{
    const auto gained = sample * frame.inputGain;
    if (! frame.wet)
        return gained * frame.outputGain;

    auto wet = gained * frame.volumeGain;
    wet *= frame.edge;
    return (gained + (wet - gained) * frame.mix / 100.0f) * frame.outputGain;
}

float FadeModule::process (float sample, int, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (sliceLength <= 0 || refreshLength <= 0)
        return sample;

    const auto currentFollow = getFollow();
    const auto p = fadeCurveProgress (curveIndex(), moduleProgress (currentFollow, slicePosition, sliceLength, refreshCounter, refreshLength));
    auto frame = settingsAt (p, snapshots());
    if (frame.wet)
        frame.edge = edgeAt (currentFollow, { slicePosition, sliceLength, refreshCounter, refreshLength });
    return fadeSample (sample, frame);
}

void FadeModule::steadyStretch (const ChainChunk& chunk, int start, int count, const Frame& steady, int currentFollow) const noexcept
{
    // Only the edge changes from frame to frame: a plain loop over the samples
    // that the compiler can run several at a time, with fadeSample's arithmetic.
    std::array<float, framesAtOnce> edges;
    if (steady.wet)
        for (int j = 0; j < count; ++j)
            edges[(size_t) j] = edgeAt (currentFollow, chunk.positions[start + j]);
    for (int c = 0; c < chunk.numChannels; ++c)
    {
        auto* x = chunk.channel (c) + start;
        if (! steady.wet)
        {
            for (int j = 0; j < count; ++j)
                x[j] = x[j] * steady.inputGain * steady.outputGain;
            continue;
        }
        for (int j = 0; j < count; ++j)
        {
            const auto gained = x[j] * steady.inputGain;
            auto wet = gained * steady.volumeGain;
            wet *= edges[(size_t) j];
            x[j] = (gained + (wet - gained) * steady.mix / 100.0f) * steady.outputGain;
        }
    }
}

void FadeModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto currentFollow = getFollow();
    const auto* progressAt = chunk.progressFor (currentFollow);
    const auto curveNow = curveIndex();
    const auto now = snapshots();

    // Nothing sweeps: the settings are the same at every progress, so the
    // curve (a sine for the S-curve) is never needed. Only the mix sweeping
    // (the usual sweep): the gains are the same at every progress, and only
    // the mix and whether it is wet are worked out per frame.
    const bool sweeps = now.move();
    const bool onlyMixSweeps = sweeps && ! (now.input.moves || now.vol.moves || now.output.moves);
    const auto steady = settingsAt (0.0f, now);
    // The volume's gain for frames wet where the steady one is not.
    const auto restingVolumeGain = onlyMixSweeps ? volumeGainAt (now.vol.start) : 0.0f;

    // A stretch of frames' settings first, then each channel's samples in a
    // plain pass over them.
    std::array<Frame, framesAtOnce> frames;
    for (int start = 0; start < chunk.length; start += framesAtOnce)
    {
        const auto count = std::min (framesAtOnce, chunk.length - start);
        if (! sweeps)
        {
            steadyStretch (chunk, start, count, steady, currentFollow);
            continue;
        }

        const auto curvedProgress = [&] (int j) { return fadeCurveProgress (curveNow, progressAt[start + j]); };
        if (onlyMixSweeps)
            for (int j = 0; j < count; ++j)
                frames[(size_t) j] = withMix (steady, restingVolumeGain, now.mix.at (curvedProgress (j)));
        else
            for (int j = 0; j < count; ++j)
                frames[(size_t) j] = settingsAt (curvedProgress (j), now);
        for (int j = 0; j < count; ++j)
            if (frames[(size_t) j].wet)
                frames[(size_t) j].edge = edgeAt (currentFollow, chunk.positions[start + j]);
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto* x = chunk.channel (c) + start;
            for (int j = 0; j < count; ++j)
                x[j] = fadeSample (x[j], frames[(size_t) j]);
        }
    }
}
} // namespace tamborel
