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
    const auto* progressAt = chunk.progressFor (getFollow());
    const ChunkSettings now { mix.snapshot(), input.snapshot(), output.snapshot(), wow.snapshot(), flutter.snapshot() };
    if (processChunkInStages (chunk, progressAt, now))
        return;

    // Frame by frame where the stages do not go: wow, flutter or output moving,
    // or a dry frame. A single path planning every frame's shape and wetness
    // for the stages measured 18 to 29 % dearer than these two (its per-frame
    // look-ups keep the filter and noise loop and the saturation from running
    // as tightly), so both stay.

    const auto channels = std::min (chunk.numChannels, 2);
    const auto ready = sampleRate > 0.0f;

    // Both hiss phases move by the same amount each frame: while they agree,
    // the second channel takes the sine the first computed.
    const auto sharedHissSine = channels == 2 && hissPhase[0] == hissPhase[1];

    auto* left = chunk.channel (0);
    auto* right = channels > 1 ? chunk.channel (1) : nullptr;

    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto gainIn = inputGain (now.input.at (p));
        const auto wetMix = now.mix.at (p);

        if (std::abs (wetMix) < 0.001f || ! ready)
        {
            const auto gainOut = outputGain (now.output.at (p));
            left[k] = left[k] * gainIn * gainOut;
            if (right != nullptr)
                right[k] = right[k] * gainIn * gainOut;
            continue;
        }

        advanceLfos();
        const auto frame = frameAt (p, wetMix, now.wow, now.flutter, now.output);
        left[k] = tapeSample (left[k] * gainIn, 0, frame, false);
        if (right != nullptr)
            right[k] = tapeSample (right[k] * gainIn, 1, frame, sharedHissSine);
    }
}

// While wow, flutter and output hold still, every frame has one shape and
// differs only in its delay, wet fraction and input gain. Each stage then runs
// over the whole chunk before the next begins: the library calls of a stage
// (the LFO sines, the saturation's exponentials) and the two channels' filter
// recursions no longer wait on one another, so they overlap. Only a chunk wet
// throughout: a dry frame leaves the LFOs, filters, delay lines and noise where
// they are, which the frame loop handles.
bool TapesimModule::processChunkInStages (const ChainChunk& chunk, const float* progressAt, const ChunkSettings& now) noexcept
{
    const auto channels = (size_t) std::min (chunk.numChannels, 2);
    const auto length = (size_t) chunk.length;
    if (! (sampleRate > 0.0f) || channels == 0 || chunk.length > ChainChunk::maxLength || now.wow.moves || now.flutter.moves
        || now.output.moves)
        return false;

    auto& s = stages;
    for (size_t k = 0; k < length; ++k)
    {
        const auto wetMix = now.mix.at (progressAt[k]);
        if (std::abs (wetMix) < 0.001f)
            return false;
        s.wetFractions[k] = wetMix * 0.01f;
    }
    if (length == 0)
        return true;

    if (now.input.moves)
        for (size_t k = 0; k < length; ++k)
            s.inputGains[k] = inputGain (now.input.at (progressAt[k]));
    else
        std::fill_n (s.inputGains.begin(), length, inputGain (now.input.start));

    const auto shape = shapeOf (now.wow.start, now.flutter.start, outputGain (now.output.start));
    lfoDelayStage (length, now.wow.start, now.flutter.start);

    for (size_t c = 0; c < channels; ++c)
    {
        const auto* samples = chunk.channel ((int) c);
        for (size_t k = 0; k < length; ++k)
            s.input[c][k] = samples[k] * s.inputGains[k];
    }

    const auto drawsNoise = hisses (shape);
    if (channels == 2)
        bandLimitStage<2> (length, drawsNoise);
    else
        bandLimitStage<1> (length, drawsNoise);

    for (size_t c = 0; c < channels; ++c)
    {
        auto& shaped = s.shaped[c];
        if (shape.saturation > 0.001f)
            saturateEach (shaped.data(), length, shape);
        delayLines[c].pushThenPopEach (shaped.data(), s.delays.data(), length);
    }

    hissStage (channels, length, shape.hissAmount);

    for (size_t c = 0; c < channels; ++c)
    {
        auto* samples = chunk.channel ((int) c);
        for (size_t k = 0; k < length; ++k)
            samples[k] = tapeOutput (s.input[c][k], s.shaped[c][k], s.hiss[c][k], shape.outputGain, s.wetFractions[k]);
    }
    return true;
}

// The phases step one after another, the sines then run side by side; the
// caches end holding the last frame's sines, as the frame loop leaves them.
void TapesimModule::lfoDelayStage (size_t length, float wowAmount, float flutterAmount) noexcept
{
    auto& s = stages;
    for (size_t k = 0; k < length; ++k)
    {
        advanceLfos();
        s.wowSines[k] = wowPhase;
        s.flutterWaves[k] = flutterPhase;
    }

    if (lfoOn (wowAmount))
    {
        for (size_t k = 0; k < length; ++k)
            s.wowSines[k] = wowSineOf (s.wowSines[k]);
        wowSineAt = wowPhase;
        wowSineValue = s.wowSines[length - 1];
    }
    if (lfoOn (flutterAmount))
    {
        for (size_t k = 0; k < length; ++k)
            s.flutterWaves[k] = flutterWaveOf (s.flutterWaves[k]);
        flutterWaveAt = flutterPhase;
        flutterWaveValue = s.flutterWaves[length - 1];
    }

    for (size_t k = 0; k < length; ++k)
        s.delays[k] = tapeDelayInSamples (modulationOf (wowAmount, flutterAmount, s.wowSines[k], s.flutterWaves[k]), sampleRate);
}

// Both channels' filters side by side, their memory held in locals: each
// recursion's latency hides the other's. The hiss's noise, another chain of
// dependent steps, is drawn alongside (frame by frame, channel by channel, as
// the frame loop draws it) and hides behind them too.
template <size_t channels>
void TapesimModule::bandLimitStage (size_t length, bool drawsNoise) noexcept
{
    auto& s = stages;
    std::array<Biquad, channels> high, low;
    for (size_t c = 0; c < channels; ++c)
        high[c] = highPass[c], low[c] = lowPass[c];

    for (size_t k = 0; k < length; ++k)
        for (size_t c = 0; c < channels; ++c)
        {
            s.shaped[c][k] = bandLimited (s.input[c][k], high[c], low[c]);
            if (drawsNoise)
                s.noise[c][k] = nextNoise();
        }

    for (size_t c = 0; c < channels; ++c)
        highPass[c] = high[c], lowPass[c] = low[c];
}

// The hiss of every frame: the sines (while both channels' phases agree the
// second takes the first's) times the noise the filter stage drew.
void TapesimModule::hissStage (size_t channels, size_t length, float hissAmount) noexcept
{
    auto& s = stages;
    if (! (hissAmount > 0.001f))
    {
        for (size_t c = 0; c < channels; ++c)
            std::fill_n (s.hiss[c].begin(), length, 0.0f);
        return;
    }

    const auto sharedHissSine = channels == 2 && hissPhase[0] == hissPhase[1];
    hissSinesStage (0, length, hissAmount);
    if (sharedHissSine)
    {
        std::copy_n (s.hiss[0].begin(), length, s.hiss[1].begin());
        hissPhase[1] = hissPhase[0];
    }
    else if (channels == 2)
        hissSinesStage (1, length, hissAmount);

    for (size_t c = 0; c < channels; ++c)
        for (size_t k = 0; k < length; ++k)
            s.hiss[c][k] = hissOf (s.hiss[c][k], s.noise[c][k], hissAmount);
}

void TapesimModule::hissSinesStage (size_t c, size_t length, float hissAmount) noexcept
{
    auto& sines = stages.hiss[c];
    auto phase = hissPhase[c];
    for (size_t k = 0; k < length; ++k)
        sines[k] = phase = steppedHissPhase (phase, hissAmount);
    hissPhase[c] = phase;

    for (size_t k = 0; k < length; ++k)
        sines[k] = oscillatorSine (twoPi * sines[k]);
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
