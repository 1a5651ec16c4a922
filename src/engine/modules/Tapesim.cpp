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

float TapesimModule::wowSineOf (float phase) noexcept
{
    return std::sin (twoPi * phase);
}

float TapesimModule::flutterWaveOf (float phase) noexcept
{
    const auto t = twoPi * phase;
    return std::sin (t) + 0.3f * std::sin (3.0f * t) + 0.1f * std::sin (7.0f * t);
}

// Both channels read the LFOs at the same phase, which moves once per frame:
// the second channel takes the sines the first computed.
float TapesimModule::wowSine() noexcept
{
    if (! (wowPhase == wowSineAt))
    {
        wowSineAt = wowPhase;
        wowSineValue = wowSineOf (wowPhase);
    }
    return wowSineValue;
}

float TapesimModule::flutterWave() noexcept
{
    if (! (flutterPhase == flutterWaveAt))
    {
        flutterWaveAt = flutterPhase;
        flutterWaveValue = flutterWaveOf (flutterPhase);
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
    if (! (sampleRate > 0.0f))
    {
        processSampleBySample (*this, chunk);
        return;
    }
    if (runInPiecesAPlanHolds (chunk, [this] (const ChainChunk& piece) { processChunk (piece); }))
        return;

    // Each stage runs over the chunk's wet frames before the next begins: the
    // library calls of a stage (the LFO sines, the saturation's exponentials)
    // and the two channels' filter recursions no longer wait on one another,
    // so they overlap. A dry frame leaves the LFOs, filters, delay lines and
    // noise where they are.
    const auto channels = (size_t) std::min (chunk.numChannels, 2);
    planFrames (chunk);
    auto& s = plan;
    for (size_t c = 0; c < channels; ++c)
    {
        auto* samples = chunk.channel ((int) c);
        for (int i = 0; i < s.wetCount; ++i)
        {
            const auto k = (size_t) s.wetFrames[(size_t) i];
            s.input[c][(size_t) i] = samples[k] * s.gainIn[k];
        }
    }

    lfoDelayStage();
    if (channels == 2)
        bandLimitStage<2>();
    else
        bandLimitStage<1>();
    for (size_t c = 0; c < channels; ++c)
    {
        saturationStage (c);
        delayLines[c].pushThenPopEach (s.shaped[c].data(), s.delays.data(), (size_t) s.wetCount);
    }
    hissStage (channels);

    for (size_t c = 0; c < channels; ++c)
    {
        auto* samples = chunk.channel ((int) c);
        for (int k = 0; k < chunk.length; ++k)
            if (! s.wet[(size_t) k])
                samples[k] = samples[k] * s.gainIn[(size_t) k] * s.gainOut[(size_t) k];
        for (int i = 0; i < s.wetCount; ++i)
        {
            const auto k = (size_t) s.wetFrames[(size_t) i];
            const auto slot = (size_t) i;
            samples[k] = tapeOutput (s.input[c][slot], s.shaped[c][slot], s.hiss[c][slot], s.gainOut[k], s.wetFraction[k]);
        }
    }
}

void TapesimModule::planFrames (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto wowNow = wow.snapshot(), flutterNow = flutter.snapshot();

    auto& s = plan;
    const auto length = chunk.length;
    fillFrames (s.gainIn, length, progressAt, inputNow.moves, [&] (float p) { return inputGain (inputNow.at (p)); });
    fillFrames (s.gainOut, length, progressAt, outputNow.moves, [&] (float p) { return outputGain (outputNow.at (p)); });
    fillFrames (s.wet, length, progressAt, mixNow.moves, [&] (float p) { return ! (std::abs (mixNow.at (p)) < 0.001f); });
    fillFrames (s.wetFraction, length, progressAt, mixNow.moves, [&] (float p) { return mixNow.at (p) * 0.01f; });
    fillFrames (s.wowAmounts, length, progressAt, wowNow.moves, [&] (float p) { return wowNow.at (p); });
    fillFrames (s.flutterAmounts, length, progressAt, flutterNow.moves, [&] (float p) { return flutterNow.at (p); });
    const auto shapeMoves = wowNow.moves || flutterNow.moves || outputNow.moves;
    for (int k = 0; k < (shapeMoves ? length : std::min (length, 1)); ++k)
        s.shapes[(size_t) k] = shapeOf (s.wowAmounts[(size_t) k], s.flutterAmounts[(size_t) k], s.gainOut[(size_t) k]);
    if (! shapeMoves)
        std::fill_n (s.shapes.begin(), length, s.shapes[0]);

    s.wetCount = 0;
    for (int k = 0; k < length; ++k)
    {
        s.wetFrames[(size_t) s.wetCount] = k;
        s.wetCount += s.wet[(size_t) k] ? 1 : 0;
    }
}

// The phases step one after another, the sines then run side by side. (The
// caches the frame-by-frame form keeps hold only sines of their phases, so
// whatever they hold afterwards, they give what it would compute.)
void TapesimModule::lfoDelayStage() noexcept
{
    auto& s = plan;
    for (int i = 0; i < s.wetCount; ++i)
    {
        advanceLfos();
        s.wowSines[(size_t) i] = wowPhase;
        s.flutterWaves[(size_t) i] = flutterPhase;
    }
    for (int i = 0; i < s.wetCount; ++i)
    {
        const auto k = (size_t) s.wetFrames[(size_t) i];
        const auto slot = (size_t) i;
        if (lfoOn (s.wowAmounts[k]))
            s.wowSines[slot] = wowSineOf (s.wowSines[slot]);
        if (lfoOn (s.flutterAmounts[k]))
            s.flutterWaves[slot] = flutterWaveOf (s.flutterWaves[slot]);
        s.delays[slot] = tapeDelayInSamples (modulationOf (s.wowAmounts[k], s.flutterAmounts[k], s.wowSines[slot], s.flutterWaves[slot]), sampleRate);
    }
}

// Both channels' filters side by side, their memory held in locals: each
// recursion's latency hides the other's. The hiss's noise, another chain of
// dependent steps, is drawn alongside (frame by frame, channel by channel, as
// the frame-by-frame form draws it) and hides behind them too.
template <size_t channels>
void TapesimModule::bandLimitStage() noexcept
{
    auto& s = plan;
    std::array<Biquad, channels> high, low;
    for (size_t c = 0; c < channels; ++c)
        high[c] = highPass[c], low[c] = lowPass[c];

    for (int i = 0; i < s.wetCount; ++i)
    {
        const auto slot = (size_t) i;
        const auto drawsNoise = hisses (s.shapes[(size_t) s.wetFrames[slot]]);
        for (size_t c = 0; c < channels; ++c)
        {
            s.shaped[c][slot] = bandLimited (s.input[c][slot], high[c], low[c]);
            if (drawsNoise)
                s.noise[c][slot] = nextNoise();
        }
    }

    for (size_t c = 0; c < channels; ++c)
        highPass[c] = high[c], lowPass[c] = low[c];
}

// What saturated gives for each sample, the tanh's exponentials side by side;
// a frame too gentle to saturate keeps its sample.
void TapesimModule::saturationStage (size_t c) noexcept
{
    auto& s = plan;
    auto& shaped = s.shaped[c];
    auto& driven = s.driven[c];
    const auto count = (size_t) s.wetCount;
    for (size_t i = 0; i < count; ++i)
        driven[i] = shaped[i] * s.shapes[(size_t) s.wetFrames[i]].drive;
    fastTanhEach (driven.data(), count);
    for (size_t i = 0; i < count; ++i)
    {
        const auto& shape = s.shapes[(size_t) s.wetFrames[i]];
        if (shape.saturation > 0.001f)
            shaped[i] = driven[i] / shape.driveDivisor;
    }
}

// The hiss of every frame: the sines (while both channels' phases agree the
// second takes the first's) times the noise the filter stage drew.
void TapesimModule::hissStage (size_t channels) noexcept
{
    auto& s = plan;
    const auto sharedHissSine = channels == 2 && hissPhase[0] == hissPhase[1];
    hissSinesStage (0);
    if (sharedHissSine)
    {
        std::copy_n (s.hiss[0].begin(), s.wetCount, s.hiss[1].begin());
        hissPhase[1] = hissPhase[0];
    }
    else if (channels == 2)
        hissSinesStage (1);

    for (size_t c = 0; c < channels; ++c)
        for (int i = 0; i < s.wetCount; ++i)
        {
            const auto slot = (size_t) i;
            const auto hissAmount = s.shapes[(size_t) s.wetFrames[slot]].hissAmount;
            s.hiss[c][slot] = hissAmount > 0.001f ? hissOf (s.hiss[c][slot], s.noise[c][slot], hissAmount) : 0.0f;
        }
}

void TapesimModule::hissSinesStage (size_t c) noexcept
{
    auto& s = plan;
    auto& sines = s.hiss[c];
    auto phase = hissPhase[c];
    for (int i = 0; i < s.wetCount; ++i)
    {
        const auto slot = (size_t) i;
        const auto hissAmount = s.shapes[(size_t) s.wetFrames[slot]].hissAmount;
        if (hissAmount > 0.001f)
            phase = steppedHissPhase (phase, hissAmount);
        sines[slot] = phase;
    }
    hissPhase[c] = phase;

    for (int i = 0; i < s.wetCount; ++i)
        sines[(size_t) i] = oscillatorSine (twoPi * sines[(size_t) i]);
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

TapesimModule::Frame TapesimModule::shapeOf (float w, float fl, float gainOut) noexcept
{
    const auto saturation = (w + fl) * 0.005f;
    return { saturation, 1.0f + 3.0f * saturation, 1.0f + 0.5f * saturation, 0.0f, w * 0.005f, gainOut, 0.0f };
}

float TapesimModule::modulationOf (float w, float fl, float wowSine, float flutterWave) noexcept
{
    const auto wowModulation = lfoOn (w) ? w * 0.01f * wowSine : 0.0f;
    const auto flutterModulation = lfoOn (fl) ? fl * 0.01f * flutterWave * 0.5f : 0.0f;
    return wowModulation + flutterModulation;
}

TapesimModule::Frame TapesimModule::frameAt (float p, float wetMix, SweptPair::Snapshot wowNow, SweptPair::Snapshot flutterNow,
                                             SweptPair::Snapshot outputNow) noexcept
{
    const auto w = wowNow.at (p);
    const auto fl = flutterNow.at (p);
    auto frame = shapeOf (w, fl, outputGain (outputNow.at (p)));
    const auto modulation = modulationOf (w, fl, lfoOn (w) ? wowSine() : 0.0f, lfoOn (fl) ? flutterWave() : 0.0f);
    frame.delay = tapeDelayInSamples (modulation, sampleRate);
    frame.wetFraction = wetMix * 0.01f;
    return frame;
}

float TapesimModule::bandLimited (float u, Biquad& high, Biquad& low) noexcept
{
    auto y = low.processSample (high.processSample (std::isfinite (u) ? u : 0.0f));
    if (! std::isfinite (y))
    {
        // A huge input overflowed the filters: start them afresh instead of
        // carrying inf or NaN in their memory forever.
        high.reset();
        low.reset();
        y = 0.0f;
    }
    return y;
}

float TapesimModule::saturated (float y, const Frame& shape) noexcept
{
    return shape.saturation > 0.001f ? fastTanh (y * shape.drive) / shape.driveDivisor : y;
}

// What saturated gives for each sample, the tanh's exponentials side by side.
void TapesimModule::saturateEach (float* samples, size_t length, const Frame& shape) noexcept
{
    for (size_t k = 0; k < length; ++k)
        samples[k] = samples[k] * shape.drive;
    fastTanhEach (samples, length);
    for (size_t k = 0; k < length; ++k)
        samples[k] = samples[k] / shape.driveDivisor;
}

float TapesimModule::hissOf (float sine, float noise, float hissAmount) noexcept
{
    return sine * noise * hissAmount * 0.1f;
}

float TapesimModule::tapeOutput (float u, float z, float noise, float gainOut, float wetFraction) noexcept
{
    return u + ((z + noise) * gainOut - u) * wetFraction;
}

// Inlined into the chunk loop, where the two channels' work can then overlap.
[[gnu::always_inline]] inline float TapesimModule::tapeSample (float u, size_t c, const Frame& frame, bool hissSineKnown) noexcept
{
    const auto y = saturated (bandLimited (u, highPass[c], lowPass[c]), frame);

    auto& line = delayLines[c];
    line.pushSample (y);
    const auto z = line.popSample (frame.delay);

    auto noise = 0.0f;
    if (hisses (frame))
    {
        if (hissSineKnown)
            hissPhase[c] = hissPhase[0];
        const auto sine = hissSineKnown ? hissSine : hissSineThenAdvance (c, frame.hissAmount);
        noise = hissOf (sine, nextNoise(), frame.hissAmount);
    }

    return tapeOutput (u, z, noise, frame.outputGain, frame.wetFraction);
}

float TapesimModule::hissSineThenAdvance (size_t c, float hissAmount) noexcept
{
    auto& phase = hissPhase[c];
    phase = steppedHissPhase (phase, hissAmount);
    hissSine = oscillatorSine (twoPi * phase);
    return hissSine;
}
} // namespace tamborel
