#include "Distort.h"

namespace tamborel
{
namespace
{
    // Below this the step count a / T converts to an int exactly as it is.
    constexpr float largestDirectStepCount = 16777216.0f; // 2^24

    forcedinline float shapeWith (const DistortionCurve& curve, float y) noexcept
    {
        auto u = curve.preGain * y;
        u = distortFold (u, curve.foldThreshold);
        // The knee works on the folded magnitude, T - r, whatever side the fold flipped to.
        const auto magnitude = std::abs (u);

        if (magnitude >= curve.knee)
        {
            const auto q = magnitude - curve.knee;
            const auto z = curve.softShare * (curve.knee + (1.0f - std::exp (-curve.sharpness * q)) * q / curve.sharpness) + curve.hardKnee;
            u = u > 0.0f ? z : -z;
        }

        if (curve.drive >= 0.01f)
        {
            const auto u2 = u * u;
            u = curve.linearGain * u + curve.cubicGain * u * u2 - curve.quinticGain * u * u2 * u2;
            u = limitTo (u, -1.5f, 1.5f);
        }

        const auto h = curve.harmonics;
        if (h >= 0.01f)
        {
            const auto u2 = u * u;
            const auto u3 = u * u2;
            u = u + h * (0.3f * u3 + 0.1f * u3 * u2 + 0.05f * u3 * u2 * u2);
        }

        const auto size = std::abs (u);
        if (! (size > curve.gate))
        {
            const auto ratio = size / curve.gate;
            u = u * ratio * ratio * ratio;
        }
        return u;
    }
} // namespace

float distortFold (float u, float threshold) noexcept
{
    if (! std::isfinite (u))
        return 0.0f;

    const auto magnitude = std::abs (u);
    if (magnitude <= threshold)
        return u;

    auto beyond = magnitude - threshold;
    // Very loud input: only the position within one flip period (two steps)
    // matters, and fmod finds it exactly without an out-of-range conversion.
    if (! (beyond / threshold < largestDirectStepCount))
        beyond = std::fmod (beyond, 2.0f * threshold);

    const auto steps = (int) (beyond / threshold);
    const auto remainder = beyond - (float) steps * threshold;
    auto folded = threshold - remainder;
    if ((steps & 1) != 0)
        folded = -folded;
    return u > 0.0f ? folded : -folded;
}

float distortShape (float y, float drive) noexcept
{
    return shapeWith (DistortionCurve::forDrive (drive), y);
}

float DistortionCurve::shape (float y) const noexcept { return shapeWith (*this, y); }

DistortionCurve DistortionCurve::forDrive (float drive) noexcept
{
    DistortionCurve curve {};
    const auto d = limitTo (drive, 0.0f, 1.0f);
    curve.drive = d;
    curve.preGain = 1.0f + 12.0f * d;
    curve.foldThreshold = 0.8f - 0.3f * d;
    curve.knee = 0.3f + 0.4f * d;
    curve.sharpness = 5.0f + 20.0f * d;
    curve.softShare = 1.0f - d;
    curve.hardKnee = d * curve.knee;
    curve.linearGain = 1.0f - 0.3f * d;
    curve.cubicGain = 0.5f * d;
    curve.quinticGain = 0.2f * d;
    curve.harmonics = 0.5f * d;
    curve.gate = 0.01f - 0.008f * d;
    return curve;
}

DistortModule::DistortModule()
    : oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
{
}

void DistortModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    oversampler.initProcessing ((size_t) juce::jmax ((juce::uint32) 1, spec.maximumBlockSize));
    oversamplerPrepared = true;
    for (auto& voice : voices)
        for (auto* filter : { &voice.highPass, &voice.peak, &voice.lowPass })
        {
            filter->prepare (spec);
            filter->reset();
        }
    reset();
}

void DistortModule::reset()
{
    if (oversamplerPrepared)
        oversampler.reset();
    for (auto& voice : voices)
        for (auto* filter : { &voice.highPass, &voice.peak, &voice.lowPass })
            filter->reset();
    designValid = false;
    _updateFilters (tone.get());
}

void DistortModule::_updateFilters (float newTone) noexcept
{
    const auto c = percentFraction (newTone);
    if (designValid && c == designedTone)
        return;

    const auto rate = (double) sampleRate;
    const auto highPassDesign = ArrayDesigns::makeHighPass (rate, limitBelowNyquist (80.0f + 400.0f * c, rate), 1.2f);
    const auto peakDesign = ArrayDesigns::makePeakFilter (rate, limitBelowNyquist (500.0f + 3000.0f * c, rate), 2.0f,
                                                          decibelGain ((c - 0.5f) * 12.0f));
    // At low host rates the bright end of the tone range would sit above
    // Nyquist, where the design turns unstable.
    const auto lowPassDesign = ArrayDesigns::makeLowPass (rate, limitBelowNyquist (12000.0f - 8000.0f * c, rate), 0.5f);

    for (auto& voice : voices)
    {
        voice.highPass.setDesign (highPassDesign);
        voice.peak.setDesign (peakDesign);
        voice.lowPass.setDesign (lowPassDesign);
    }
    designedTone = c;
    designValid = true;
}

DistortModule::Frame DistortModule::frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot outputNow,
                                             SweptPair::Snapshot driveNow, float mixPercent) noexcept
{
    const auto d = percentFraction (driveNow.at (p));
    Frame frame { inputGainCache (inputNow.at (p)), 1.0f - 0.3f * d, outputGainCache (outputNow.at (p)), 0.0f, 0.0f, DistortionCurve::forDrive (d) };
    takeMix (frame, mixPercent);
    return frame;
}

void DistortModule::takeMix (Frame& frame, float mixPercent) noexcept
{
    frame.wet = mixPercent / 100.0f;
    frame.dry = 1.0f - frame.wet;
}

forcedinline float DistortModule::highPassed (Voice& voice, float x) noexcept
{
    const auto y = voice.highPass.processSample (x);
    if (std::isfinite (y))
        return y;
    voice.highPass.reset();
    return 0.0f;
}

forcedinline float DistortModule::toned (Voice& voice, float shaped) noexcept
{
    const auto y = voice.lowPass.processSample (voice.peak.processSample (shaped));
    if (std::isfinite (y))
        return y;
    voice.peak.reset();
    voice.lowPass.reset();
    return 0.0f;
}

forcedinline float DistortModule::mixedOut (float s, float tonedSample, const Frame& frame) noexcept
{
    const auto wetSample = tonedSample * frame.wetGain * frame.outputGain;
    return s * frame.dry + frame.wet * wetSample;
}

forcedinline float DistortModule::distortSample (float s, Voice& voice, const Frame& frame) noexcept
{
    const auto y = highPassed (voice, s * frame.inputGain);
    return mixedOut (s, toned (voice, shapeWith (frame.curve, y)), frame);
}

float DistortModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return s;

    const auto frame = frameAt (p, input.snapshot(), output.snapshot(), drive.snapshot(), m);
    _updateFilters (tone.swept (p));

    return distortSample (s, voices[slotOf (channel)], frame);
}

void DistortModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto driveNow = drive.snapshot(), toneNow = tone.snapshot();

    // While drive, tone and gains stand still only the mix can move from frame to frame.
    const auto settingsMove = driveNow.moves || toneNow.moves || inputNow.moves || outputNow.moves;
    if (! settingsMove)
        runStageByStage (chunk, progressAt, mixNow, inputNow, outputNow, driveNow, toneNow.start);
    else
        runFrameByFrame (chunk, progressAt, mixNow, inputNow, outputNow, driveNow, toneNow);
}

void DistortModule::runFrameByFrame (const ChainChunk& chunk, const float* progressAt, SweptPair::Snapshot mixNow, SweptPair::Snapshot inputNow,
                                     SweptPair::Snapshot outputNow, SweptPair::Snapshot driveNow, SweptPair::Snapshot toneNow) noexcept
{
    const auto stereo = chunk.numChannels >= 2;
    auto* left = chunk.channel (0);
    auto* right = stereo ? chunk.channel (1) : nullptr;

    // The filters are worked on as locals: the samples written through the
    // channel pointers could otherwise alias their memory. The members take
    // any new tone design, so the locals are handed back before a design and
    // taken up again after it.
    auto pair = voices;
    auto designed = false;
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto m = mixNow.at (p);
        if (std::abs (m) < 0.001f)
            continue;

        const auto frame = frameAt (p, inputNow, outputNow, driveNow, m);
        if (toneNow.moves || ! designed)
        {
            voices = pair;
            _updateFilters (toneNow.at (p));
            pair = voices;
            designed = true;
        }
        left[k] = distortSample (left[k], pair[0], frame);
        if (stereo)
            right[k] = distortSample (right[k], pair[1], frame);
    }
    voices = pair;
}

void DistortModule::runStageByStage (const ChainChunk& chunk, const float* progressAt, SweptPair::Snapshot mixNow, SweptPair::Snapshot inputNow,
                                     SweptPair::Snapshot outputNow, SweptPair::Snapshot driveNow, float steadyTone) noexcept
{
    // Settings at rest: the high-pass, the shaper and the peak and low-pass
    // each depend only on their own input and memory (a non-finite sample
    // resets only the filters of its own stage), so running each stage over
    // the chunk before the next gives every float the frame-by-frame order
    // gives, while the samples of a stage no longer wait on the whole chain.
    constexpr int longest = 256;
    std::array<float, longest> wet, dry;
    std::array<std::array<float, longest>, 2> stage;
    std::array<int, longest> wetFrames;
    Frame frame {};
    int count = 0;

    for (int start = 0; start < chunk.length; start += longest)
    {
        const auto length = std::min (longest, chunk.length - start);
        count = 0;
        for (int k = start; k < start + length; ++k)
        {
            const auto p = progressAt[k];
            const auto m = mixNow.at (p);
            if (std::abs (m) < 0.001f)
                continue;
            if (count == 0)
            {
                frame = frameAt (p, inputNow, outputNow, driveNow, m);
                _updateFilters (steadyTone);
            }
            takeMix (frame, m);
            wet[(size_t) count] = frame.wet;
            dry[(size_t) count] = frame.dry;
            wetFrames[(size_t) count++] = k;
        }
        if (count == 0)
            continue;

        const auto channels = (size_t) std::min (chunk.numChannels, 2);
        for (size_t c = 0; c < channels; ++c)
            for (int i = 0; i < count; ++i)
                stage[c][(size_t) i] = chunk.channel ((int) c)[wetFrames[(size_t) i]] * frame.inputGain;

        // Each stage with the two channels side by side, on filters held in locals.
        // Each channel's filters in a local of its own, not an element picked
        // by channel number: their memory can then stay in registers from
        // sample to sample instead of going through the stack.
        auto left = voices[0], right = voices[1];
        const auto eachSample = [&] (auto&& work) {
            if (channels == 2)
                for (int i = 0; i < count; ++i)
                {
                    stage[0][(size_t) i] = work (left, stage[0][(size_t) i]);
                    stage[1][(size_t) i] = work (right, stage[1][(size_t) i]);
                }
            else
                for (int i = 0; i < count; ++i)
                    stage[0][(size_t) i] = work (left, stage[0][(size_t) i]);
        };
        eachSample ([] (Voice& voice, float x) { return highPassed (voice, x); });
        eachSample ([&frame] (Voice&, float y) { return shapeWith (frame.curve, y); });
        eachSample ([] (Voice& voice, float shaped) { return toned (voice, shaped); });
        voices[0] = left;
        if (channels == 2)
            voices[1] = right;

        for (size_t c = 0; c < channels; ++c)
            for (int i = 0; i < count; ++i)
            {
                auto& s = chunk.channel ((int) c)[wetFrames[(size_t) i]];
                frame.wet = wet[(size_t) i];
                frame.dry = dry[(size_t) i];
                s = mixedOut (s, stage[c][(size_t) i], frame);
            }
    }
}
} // namespace tamborel
