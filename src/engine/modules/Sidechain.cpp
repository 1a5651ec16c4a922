/*
 * Shapes the signal with one of seven decoded gain curves, stretched over the slice or the refresh
 * period, and blends the result with the input-gained signal. The constructor decodes the curves
 * once; after that the audio code only reads them. Four smoothers carry mix, volume, input and
 * output from sample to sample, and process() and processChunk() step the same ones, once for each
 * channel's sample. A changed Follow choice reaches them through an atomic flag, which both entry
 * points check before doing any work. prepare() has to supply a sample rate before a reset has any
 * effect.
 */
#include "Sidechain.h"

#include "TamborelShapes.h"

#include <optional>

namespace tamborel
{
namespace
{
    /** Whole part of a selector value within 0..highest; NaN counts as 0. */
    int selectorIndex (float value, int highest) noexcept
    {
        // Fractions are cut off, so 2.7 selects 2, and 9 with a highest of 6 selects 6. Negative
        // values fail the comparison just as NaN does, so neither reaches the cast to int.
        return value >= 1.0f ? (int) std::min (value, (float) highest) : 0;
    }

    /** A curve's value at a position within a slice or period of the given length,
        read between its samples; 1 where there is no curve or no length. Small
        enough to inline into the chunk loop's pass over the frames. */
    inline float curveGainAt (const juce::AudioBuffer<float>& curve, int position, int length) noexcept
    {
        const auto numSamples = curve.getNumSamples();
        if (numSamples == 0 || length <= 0)
            return 1.0f;

        // A negative remainder is moved up by one length, so positions before the start read from
        // the end of the curve.
        auto wrapped = wrapIndex (position, length);
        if (wrapped < 0)
            wrapped += length;
        // With 4 curve samples and a length of 8, position 3 gives phase 0.375 and index 1.5,
        // halfway between values 1 and 2.
        const auto phase = (float) wrapped / (float) length;
        const auto index = (float) numSamples * phase;
        const auto floorIndex = std::floor (index);
        const auto fraction = index - floorIndex;
        // For very large lengths the float division can round up to 1, which would put the index
        // one past the end; the limits keep both reads inside the buffer.
        const auto i0 = juce::jlimit (0, numSamples - 1, (int) floorIndex);
        const auto i1 = juce::jlimit (0, numSamples - 1, nextIndex (i0, numSamples));

        // Only the first channel of a curve is used, even if its file decoded to more.
        const auto* values = curve.getReadPointer (0);
        return (1.0f - fraction) * values[i0] + fraction * values[i1];
    }
} // namespace

SidechainModule::SidechainModule() : ModuleBase (percentMixAndGainsWithin (-24.0f, 24.0f))
{
    // The format manager can only recognise data in formats already registered, so this has to
    // come before the shapes are loaded.
    formatManager.registerBasicFormats();

    const std::array<std::pair<const char*, int>, numShapes> embedded { {
        { TamborelShapeData::sidechainShape0_wav, TamborelShapeData::sidechainShape0_wavSize },
        { TamborelShapeData::sidechainShape1_wav, TamborelShapeData::sidechainShape1_wavSize },
        { TamborelShapeData::sidechainShape2_wav, TamborelShapeData::sidechainShape2_wavSize },
        { TamborelShapeData::sidechainShape3_wav, TamborelShapeData::sidechainShape3_wavSize },
        { TamborelShapeData::sidechainShape4_wav, TamborelShapeData::sidechainShape4_wavSize },
        { TamborelShapeData::sidechainShape5_wav, TamborelShapeData::sidechainShape5_wavSize },
        { TamborelShapeData::sidechainShape6_wav, TamborelShapeData::sidechainShape6_wavSize },
    } };

    for (size_t slot = 0; slot < embedded.size(); ++slot)
        loadAudioSample (embedded[slot].first, (size_t) embedded[slot].second, shapes[slot]);
}

void SidechainModule::loadAudioSample (const void* data, size_t size, juce::AudioBuffer<float>& buffer)
{
    // The stream is told not to copy the data, so the memory must stay valid while the reader
    // exists, which is until this function returns.
    std::unique_ptr<juce::AudioFormatReader> reader (
        formatManager.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, size, false)));

    // The null test comes first because the others read through the pointer. The upper limit
    // protects the cast to int below.
    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples < 1
        || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        // One zero sample makes curveGainAt return 0, whereas an empty buffer would make it return
        // 1 and let the signal through unshaped. setSize alone does not promise zeroed memory,
        // hence the clear.
        buffer.setSize (1, 1);
        buffer.clear();
        return;
    }

    const auto length = (int) reader->lengthInSamples;
    buffer.setSize ((int) reader->numChannels, length);
    reader->read (&buffer, 0, length, 0, true, true);
}

// The exchange returns the previous choice, so setting the same mode again requests nothing. The
// release store pairs with the acquire load in process() and processChunk(): an audio thread that
// sees the request also sees the new choice.
void SidechainModule::setFollowMode (int newFollow) noexcept
{
    if (follow.exchange (newFollow, std::memory_order_relaxed) != newFollow)
        resetRequested.store (true, std::memory_order_release);
}

void SidechainModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    fadeHandler.prepare (spec.sampleRate);

    // At 48 kHz this is 2400 steps. Because each channel's sample takes a step, a stereo signal
    // uses them up in 1200 frames, or 25 ms.
    const auto rampSteps = (int) std::floor (0.05 * spec.sampleRate);
    for (auto* smoother : { &mixSmoother, &volSmoother, &inputSmoother, &outputSmoother })
        smoother->setRampLength (rampSteps);

    if (sampleRate > 0.0f)
        reset();
}

void SidechainModule::reset()
{
    if (sampleRate > 0.0f)
        restartSmoothers();
}

// Puts all four smoothers at rest on their settings, dropping any ramp in progress. Runs on the
// audio thread when a request is pending, and from reset().
void SidechainModule::restartSmoothers() noexcept
{
    // Cleared before the snaps, so a request that arrives during them stays set for the next call.
    resetRequested.store (false, std::memory_order_relaxed);
    mixSmoother.snapTo (mix.get());
    volSmoother.snapTo (vol.get());
    inputSmoother.snapTo (input.get());
    outputSmoother.snapTo (output.get());
}

SidechainModule::Smoothed SidechainModule::getSmoothed() const noexcept
{
    return { mixSmoother.getCurrentValue(), volSmoother.getCurrentValue(), inputSmoother.getCurrentValue(), outputSmoother.getCurrentValue() };
}

bool SidechainModule::isSmoothing() const noexcept
{
    return mixSmoother.isRamping() || volSmoother.isRamping() || inputSmoother.isRamping() || outputSmoother.isRamping();
}

float SidechainModule::shapeGain (int slot, int position, int length) const noexcept
{
    return curveGainAt (shapes[(size_t) juce::jlimit (0, numShapes - 1, slot)], position, length);
}

// Aims each smoother at its setting's value for this progress and then takes one step, so a new
// target already affects the value returned. Each call uses up a step, so it must run exactly once
// per channel sample.
SidechainModule::Smoothed SidechainModule::nextSmoothed (float p, const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& volNow,
                                                         const SweptPair::Snapshot& inputNow, const SweptPair::Snapshot& outputNow) noexcept
{
    mixSmoother.setTargetValue (mixNow.at (p));
    volSmoother.setTargetValue (volNow.at (p));
    inputSmoother.setTargetValue (inputNow.at (p));
    outputSmoother.setTargetValue (outputNow.at (p));
    const auto smoothMix = mixSmoother.getNextValue();
    const auto smoothVol = volSmoother.getNextValue();
    const auto smoothInput = inputSmoother.getNextValue();
    const auto smoothOutput = outputSmoother.getNextValue();
    return { smoothMix, smoothVol, smoothInput, smoothOutput };
}

// A volume at the -60.1 dB floor becomes a true 0 instead of the small factor the decibel formula
// would give. Not const, because the gain caches update themselves.
SidechainModule::Gains SidechainModule::gainsFor (const Smoothed& smoothed) noexcept
{
    // Divided rather than scaled by 0.01, so that a mix of 100 gives the wet side exactly.
    return { inputGain (smoothed.input), smoothed.vol <= -60.1f ? 0.0f : volumeGain (smoothed.vol), outputGain (smoothed.output),
             smoothed.mix / 100.0f };
}

// Following the refresh period, the fade also includes endGain; following the slice, edgeGain
// alone applies. An out-of-range slot is limited to the nearest shape.
SidechainModule::FrameShape SidechainModule::frameShapeAt (int slot, bool followsRefresh, int slicePosition, int sliceLength, int refreshCounter,
                                                          int refreshLength) const noexcept
{
    const auto& curve = shapes[(size_t) juce::jlimit (0, numShapes - 1, slot)];
    if (followsRefresh)
        return { curveGainAt (curve, refreshCounter, refreshLength),
                 fadeHandler.edgeGain (refreshCounter, refreshLength) * fadeHandler.endGain (refreshCounter, refreshLength) };
    return { curveGainAt (curve, slicePosition, sliceLength), fadeHandler.edgeGain (slicePosition, sliceLength) };
}

// Input and output gain act on the dry part as well; shape, volume and edge act on the wet part
// only. A sample of 0.5 with input gain 2 becomes 1; shape 0.5 and volume 0.5 make the wet side
// 0.25, and half mix with unity output and edge gives 0.625.
float SidechainModule::shapeSample (float sample, const Gains& gains, const FrameShape& frame) noexcept
{
    const auto gained = sample * gains.input;
    auto wet = frame.shape * gained * gains.volume;
    wet *= frame.edge;
    return (gained + (wet - gained) * gains.mixFraction) * gains.output;
}

float SidechainModule::process (float sample, int, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (resetRequested.load (std::memory_order_acquire) && sampleRate > 0.0f)
        restartSmoothers();

    const auto currentFollow = getFollow();
    const auto p = moduleProgress (currentFollow, slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto smoothed = nextSmoothed (p, mix.snapshot(), vol.snapshot(), input.snapshot(), output.snapshot());
    // The smoothers have already stepped, so their ramps go on while the mix is dry. The sample
    // leaves without input or output gain.
    if (! isWet (smoothed))
        return sample;

    const auto slot = selectorIndex (shape.get(), numShapes - 1);
    const auto frame = frameShapeAt (slot, currentFollow == 1, slicePosition, sliceLength, refreshCounter, refreshLength);
    return shapeSample (sample, gainsFor (smoothed), frame);
}

// Chooses one of three loops for the whole chunk: fixed gains, only the mix moving, or every
// smoother stepped. The choice is made once, before any sample is written.
void SidechainModule::processChunk (const ChainChunk& chunk) noexcept
{
    if (resetRequested.load (std::memory_order_acquire) && sampleRate > 0.0f)
        restartSmoothers();

    const auto currentFollow = getFollow();
    const bool followsRefresh = currentFollow == 1;
    const auto* progressAt = chunk.progressFor (currentFollow);
    const auto slot = selectorIndex (shape.get(), numShapes - 1);
    const auto mixNow = mix.snapshot(), volNow = vol.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();

    // Steady settings and every ramp finished: the smoothers stay where they
    // are for the whole chunk, so the gains are worked out once. (Aiming a
    // smoother at the target it already has changes nothing.)
    std::optional<Gains> steadyGains;
    if (! (mixNow.moves || volNow.moves || inputNow.moves || outputNow.moves))
    {
        mixSmoother.setTargetValue (mixNow.start);
        volSmoother.setTargetValue (volNow.start);
        inputSmoother.setTargetValue (inputNow.start);
        outputSmoother.setTargetValue (outputNow.start);
        // Tested after aiming, since a changed setting starts its ramp only when its smoother is
        // given the new target.
        if (! isSmoothing())
        {
            const auto smoothed = getSmoothed();
            // Resting smoothers have no steps to catch up on, so a dry chunk can be left
            // untouched.
            if (! isWet (smoothed))
                return;
            steadyGains = gainsFor (smoothed);
        }
    }

    // The smoothers step once for every sample of every channel, as they do
    // sample by sample. Aiming one again at the very target it was just aimed
    // at changes nothing (but for NaN, which restarts its ramp each time), so a
    // steady setting's smoother is aimed once and a swept one once a frame.
    const auto aims = smootherAims (mixNow, volNow, inputNow, outputNow);
    if (! steadyGains)
        for (const auto& aim : aims)
            if (! aim.everyFrame)
                aim.smoother->setTargetValue (aim.now.start);

    // Only the mix moving (the usual sweep): the other smoothers rest on their
    // targets for the whole chunk, and stepping one at rest leaves it as it is,
    // so their gains are worked out once.
    std::optional<Gains> restingGains;
    const auto& [mixAim, volAim, inputAim, outputAim] = aims;
    // The ramps are tested after the aiming above, so a setting that has just changed also rules
    // this path out. A mix that is merely finishing a ramp towards a steady setting takes the
    // general loop.
    if (! steadyGains && mixAim.everyFrame && ! (volAim.everyFrame || inputAim.everyFrame || outputAim.everyFrame)
        && ! (volSmoother.isRamping() || inputSmoother.isRamping() || outputSmoother.isRamping()))
        restingGains = gainsFor (getSmoothed());
    const bool onlyMixMoves = restingGains.has_value();

    // The frames' shape and edge gains first, in a pass of their own: each
    // frame's are independent of the others' and of the smoothers.
    std::array<FrameShape, framesAtOnce> frames;
    for (int start = 0; start < chunk.length; start += framesAtOnce)
    {
        // A chunk of 150 frames runs as 64, 64 and 22.
        const auto count = std::min (framesAtOnce, chunk.length - start);
        for (int j = 0; j < count; ++j)
        {
            const auto& at = chunk.positions[start + j];
            frames[(size_t) j] = frameShapeAt (slot, followsRefresh, at.slicePosition, at.sliceLength, at.refreshCounter, at.refreshLength);
        }

        if (steadyGains)
        {
            for (int c = 0; c < chunk.numChannels; ++c)
            {
                auto* x = chunk.channel (c) + start;
                for (int j = 0; j < count; ++j)
                    x[j] = shapeSample (x[j], *steadyGains, frames[(size_t) j]);
            }
            continue;
        }

        if (onlyMixMoves)
        {
            mixAlone (chunk, start, count, progressAt, mixNow, *restingGains, frames.data());
            continue;
        }

        for (int j = 0; j < count; ++j)
        {
            const auto p = progressAt[start + j];
            for (int c = 0; c < chunk.numChannels; ++c)
            {
                for (const auto& aim : aims)
                    if (aim.everyFrame)
                    {
                        const auto target = aim.now.at (p);
                        // The first channel aims for the whole frame; later channels aim again
                        // only for NaN.
                        if (c == 0 || std::isnan (target))
                            aim.smoother->setTargetValue (target);
                    }
                // All four step before the wet test, so a dry sample uses up its step like any
                // other. Braces guarantee left-to-right evaluation.
                const Smoothed smoothed { mixSmoother.getNextValue(), volSmoother.getNextValue(), inputSmoother.getNextValue(),
                                          outputSmoother.getNextValue() };
                if (! isWet (smoothed))
                    continue;
                auto& x = chunk.channel (c)[start + j];
                x = shapeSample (x, gainsFor (smoothed), frames[(size_t) j]);
            }
        }
    }
}

// Needs the volume, input and output smoothers at rest, because it neither steps nor reads them.
void SidechainModule::mixAlone (const ChainChunk& chunk, int start, int count, const float* progressAt, const SweptPair::Snapshot& mixNow,
                                const Gains& resting, const FrameShape* frames) noexcept
{
    // A copy of the smoother, which the samples written cannot alias, so that
    // its state stays in registers from step to step.
    auto smoother = mixSmoother;
    for (int j = 0; j < count; ++j)
    {
        const auto target = mixNow.at (progressAt[start + j]);
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            if (c == 0 || std::isnan (target))
                smoother.setTargetValue (target);
            // Stepped before the dry test, so skipped samples still move the ramp on.
            const auto smoothMix = smoother.getNextValue();
            if (! isWetMix (smoothMix))
                continue;
            auto& x = chunk.channel (c)[start + j];
            x = shapeSample (x, { resting.input, resting.volume, resting.output, smoothMix / 100.0f }, frames[j]);
        }
    }
    // Without this write-back the next block of frames would start again from the old mix.
    mixSmoother = smoother;
}

// Pairs each smoother with its setting, in the order processChunk unpacks them. A steady NaN is
// marked for every frame too, since each aim at NaN restarts the ramp. The pointers refer to this
// module's own members.
std::array<SidechainModule::SmootherAim, 4> SidechainModule::smootherAims (const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& volNow,
                                                                          const SweptPair::Snapshot& inputNow,
                                                                          const SweptPair::Snapshot& outputNow) noexcept
{
    const auto aim = [] (LinearSmoother& smoother, const SweptPair::Snapshot& now) {
        return SmootherAim { &smoother, now, now.moves || std::isnan (now.start) };
    };
    return { aim (mixSmoother, mixNow), aim (volSmoother, volNow), aim (inputSmoother, inputNow), aim (outputSmoother, outputNow) };
}
} // namespace tamborel
