#include "Sidechain.h"

#include "TamborelShapes.h"

namespace tamborel
{
namespace
{
    /** Whole part of a selector value within 0..highest; NaN counts as 0. */
    int selectorIndex (float value, int highest) noexcept
    {
        return value >= 1.0f ? (int) std::min (value, (float) highest) : 0;
    }
} // namespace

SidechainModule::SidechainModule() : ModuleBase (percentMixAndGainsWithin (-24.0f, 24.0f))
{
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
    std::unique_ptr<juce::AudioFormatReader> reader (
        formatManager.createReaderFor (std::make_unique<juce::MemoryInputStream> (data, size, false)));

    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples < 1
        || reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        buffer.setSize (1, 1);
        buffer.clear();
        return;
    }

    const auto length = (int) reader->lengthInSamples;
    buffer.setSize ((int) reader->numChannels, length);
    reader->read (&buffer, 0, length, 0, true, true);
}

void SidechainModule::setFollowMode (int newFollow) noexcept
{
    if (follow.exchange (newFollow, std::memory_order_relaxed) != newFollow)
        resetRequested.store (true, std::memory_order_release);
}

void SidechainModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    fadeHandler.prepare (spec.sampleRate);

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

void SidechainModule::restartSmoothers() noexcept
{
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
    const auto& curve = shapes[(size_t) juce::jlimit (0, numShapes - 1, slot)];
    const auto numSamples = curve.getNumSamples();
    if (numSamples == 0 || length <= 0)
        return 1.0f;

    auto wrapped = wrapIndex (position, length);
    if (wrapped < 0)
        wrapped += length;
    const auto phase = (float) wrapped / (float) length;
    const auto index = (float) numSamples * phase;
    const auto floorIndex = std::floor (index);
    const auto fraction = index - floorIndex;
    const auto i0 = juce::jlimit (0, numSamples - 1, (int) floorIndex);
    const auto i1 = juce::jlimit (0, numSamples - 1, nextIndex (i0, numSamples));

    const auto* values = curve.getReadPointer (0);
    return (1.0f - fraction) * values[i0] + fraction * values[i1];
}

float SidechainModule::process (float sample, int, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (resetRequested.load (std::memory_order_acquire) && sampleRate > 0.0f)
        restartSmoothers();

    const auto currentFollow = getFollow();
    const auto p = moduleProgress (currentFollow, slicePosition, sliceLength, refreshCounter, refreshLength);

    mixSmoother.setTargetValue (mix.swept (p));
    volSmoother.setTargetValue (vol.swept (p));
    inputSmoother.setTargetValue (input.swept (p));
    outputSmoother.setTargetValue (output.swept (p));
    const auto smoothMix = mixSmoother.getNextValue();
    const auto smoothVol = volSmoother.getNextValue();
    const auto smoothInput = inputSmoother.getNextValue();
    const auto smoothOutput = outputSmoother.getNextValue();

    if (! (smoothMix > 0.005f))
        return sample;

    const auto gained = sample * inputGain (smoothInput);

    const bool followsRefresh = currentFollow == 1;
    const auto position = followsRefresh ? refreshCounter : slicePosition;
    const auto length = followsRefresh ? refreshLength : sliceLength;
    const auto volumeFactor = smoothVol <= -60.1f ? 0.0f : volumeGain (smoothVol);

    auto wet = shapeGain (selectorIndex (shape.get(), numShapes - 1), position, length) * gained * volumeFactor;
    if (followsRefresh)
        wet *= fadeHandler.edgeGain (refreshCounter, refreshLength) * fadeHandler.endGain (refreshCounter, refreshLength);
    else
        wet *= fadeHandler.edgeGain (slicePosition, sliceLength);

    // Divided rather than scaled by 0.01, so that a mix of 100 gives the wet side exactly.
    return (gained + (wet - gained) * (smoothMix / 100.0f)) * outputGain (smoothOutput);
}
} // namespace tamborel
