#include "Tapesim.h"

namespace tamborel
{
namespace
{
constexpr juce::uint32 noiseSeed = 0x2545f491u;
constexpr float twoPi = juce::MathConstants<float>::twoPi;
} // namespace

void TapesimModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);

    // Each channel has a line of its own, so one channel per line is enough.
    const juce::dsp::ProcessSpec lineSpec { spec.sampleRate, juce::jmax (1u, spec.maximumBlockSize), 1 };
    for (auto& line : delayLines)
        line.setMaximumDelayInSamples (juce::jmax (0, (int) (0.01f * sampleRate)) + 1);

    for (size_t c = 0; c < 2; ++c)
    {
        highPass[c].prepare (lineSpec);
        lowPass[c].prepare (lineSpec);
    }

    if (sampleRate > 0.0f)
    {
        const auto rate = (double) sampleRate;
        const auto highPassDesign = asBiquad (ArrayDesigns::makeHighPass (rate, juce::jmin (highPassFrequency, 0.45f * sampleRate), bandQ));
        const auto lowPassDesign = asBiquad (ArrayDesigns::makeLowPass (rate, juce::jmin (lowPassFrequency, 0.45f * sampleRate), bandQ));
        for (size_t c = 0; c < 2; ++c)
        {
            highPass[c].setDesign (highPassDesign);
            lowPass[c].setDesign (lowPassDesign);
        }
    }

    reset();
}

void TapesimModule::reset()
{
    for (auto& line : delayLines)
        line.reset();
    for (size_t c = 0; c < 2; ++c)
    {
        highPass[c].reset();
        lowPass[c].reset();
    }
    wowPhase = flutterPhase = 0.0f;
    hissPhase = {};
    noiseState = noiseSeed;
}

/** Uniform in -1..1 (xorshift32: cheap, allocation-free, repeatable from reset). */
float TapesimModule::nextNoise() noexcept
{
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    return (float) noiseState * (2.0f / 4294967295.0f) - 1.0f;
}

// Both channels read the LFOs at the same phase, which moves once per frame:
// the second channel takes the sines the first computed.
float TapesimModule::wowSine() noexcept
{
    if (! (wowPhase == wowSineAt))
    {
        wowSineAt = wowPhase;
        wowSineValue = std::sin (twoPi * wowPhase);
    }
    return wowSineValue;
}

float TapesimModule::flutterWave() noexcept
{
    if (! (flutterPhase == flutterWaveAt))
    {
        flutterWaveAt = flutterPhase;
        const auto t = twoPi * flutterPhase;
        flutterWaveValue = std::sin (t) + 0.3f * std::sin (3.0f * t) + 0.1f * std::sin (7.0f * t);
    }
    return flutterWaveValue;
}

float TapesimModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (channel < 0 || channel > 1)
        return sample;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto u = sample * inputGain (input.swept (p));
    const auto wetMix = mix.swept (p);

    if (std::abs (wetMix) < 0.001f || ! (sampleRate > 0.0f))
        return u * outputGain (output.swept (p));

    if (channel == 0)
        advanceLfos();
    const auto frame = frameAt (p, wetMix, wow.snapshot(), flutter.snapshot(), output.snapshot());
    return tapeSample (u, (size_t) channel, frame, false);
}

void TapesimModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto channels = std::min (chunk.numChannels, 2);
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto wowNow = wow.snapshot(), flutterNow = flutter.snapshot();
    const auto ready = sampleRate > 0.0f;

    // Both hiss phases move by the same amount each frame: while they agree,
    // the second channel takes the sine the first computed.
    const auto sharedHissSine = channels == 2 && hissPhase[0] == hissPhase[1];

    auto* left = chunk.channel (0);
    auto* right = channels > 1 ? chunk.channel (1) : nullptr;

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto gainIn = inputGain (inputNow.at (p));
        const auto wetMix = mixNow.at (p);

        if (std::abs (wetMix) < 0.001f || ! ready)
        {
            const auto gainOut = outputGain (outputNow.at (p));
            left[k] = left[k] * gainIn * gainOut;
            if (right != nullptr)
                right[k] = right[k] * gainIn * gainOut;
            continue;
        }

        advanceLfos();
        const auto frame = frameAt (p, wetMix, wowNow, flutterNow, outputNow);
        left[k] = tapeSample (left[k] * gainIn, 0, frame, false);
        if (right != nullptr)
            right[k] = tapeSample (right[k] * gainIn, 1, frame, sharedHissSine);
    }
}

void TapesimModule::advanceLfos() noexcept
{
    wowPhase += 0.5f / sampleRate;
    if (wowPhase >= 1.0f)
        wowPhase -= 1.0f;
    flutterPhase += 15.0f / sampleRate;
    if (flutterPhase >= 1.0f)
        flutterPhase -= 1.0f;
}

TapesimModule::Frame TapesimModule::frameAt (float p, float wetMix, SweptPair::Snapshot wowNow, SweptPair::Snapshot flutterNow,
                                             SweptPair::Snapshot outputNow) noexcept
{
    const auto w = wowNow.at (p);
    const auto fl = flutterNow.at (p);

    const auto wowModulation = w * 0.01f > 0.001f ? w * 0.01f * wowSine() : 0.0f;
    auto flutterModulation = 0.0f;
    if (fl * 0.01f > 0.001f)
        flutterModulation = fl * 0.01f * flutterWave() * 0.5f;

    const auto saturation = (w + fl) * 0.005f;
    return { saturation,
             1.0f + 3.0f * saturation,
             1.0f + 0.5f * saturation,
             tapeDelayInSamples (wowModulation + flutterModulation, sampleRate),
             w * 0.005f,
             outputGain (outputNow.at (p)),
             wetMix * 0.01f };
}

// Inlined into the chunk loop, where the two channels' work can then overlap.
[[gnu::always_inline]] inline float TapesimModule::tapeSample (float u, size_t c, const Frame& frame, bool hissSineKnown) noexcept
{
    auto y = lowPass[c].processSample (highPass[c].processSample (std::isfinite (u) ? u : 0.0f));
    if (! std::isfinite (y))
    {
        // A huge input overflowed the filters: start them afresh instead of
        // carrying inf or NaN in their memory forever.
        highPass[c].reset();
        lowPass[c].reset();
        y = 0.0f;
    }

    if (frame.saturation > 0.001f)
        y = fastTanh (y * frame.drive) / frame.driveDivisor;

    auto& line = delayLines[c];
    line.pushSample (y);
    const auto z = line.popSample (frame.delay);

    auto noise = 0.0f;
    if (frame.hissAmount > 0.001f)
    {
        if (hissSineKnown)
            hissPhase[c] = hissPhase[0];
        const auto sine = hissSineKnown ? hissSine : hissSineThenAdvance (c, frame.hissAmount);
        noise = sine * nextNoise() * frame.hissAmount * 0.1f;
    }

    return u + ((z + noise) * frame.outputGain - u) * frame.wetFraction;
}

float TapesimModule::hissSineThenAdvance (size_t c, float hissAmount) noexcept
{
    // The hiss phase moves per call, not per second: a wobble on the
    // noise's level whose speed follows the wow amount, not the rate.
    auto& phase = hissPhase[c];
    phase += hissAmount * 0.1f;
    if (phase >= 1.0f)
        phase -= 1.0f;
    hissSine = oscillatorSine (twoPi * phase);
    return hissSine;
}
} // namespace tamborel
