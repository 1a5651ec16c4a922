/*
 * Makes test signals, measures buffers and drives the whole processor the way a host would. A
 * render builds a prepared processor with its play head, applies the caller's settings, then feeds
 * the input through in blocks while the play head moves along. The torture run repeats this over a
 * grid of rates, block sizes and signals and applies the measurements to each output. Comparisons
 * between renders are exact, so they rely on the same input and settings giving the same samples.
 */
#include "AudioChecks.h"

#include <cstring>

namespace tamborel::test
{
const char* signalName (Signal signal)
{
    switch (signal)
    {
        case Signal::silence: return "silence";
        case Signal::fullScaleNoise: return "full-scale noise";
        case Signal::plus24dBNoise: return "+24 dB noise";
        case Signal::dc: return "DC";
        case Signal::sine440: return "440 Hz sine";
    }
    return "?";
}

juce::AudioBuffer<float> makeSignal (Signal signal, int numChannels, int numSamples, double sampleRate, juce::int64 seed)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    // One generator runs on through the channels in turn, so each channel gets different noise,
    // and what the second one gets depends on numSamples.
    juce::Random random (seed);
    // 10^(24/20) is about 15.85, so this noise swings between roughly -15.85 and 15.85.
    const auto loud = std::pow (10.0f, 24.0f / 20.0f);
    for (int c = 0; c < numChannels; ++c)
    {
        auto* data = buffer.getWritePointer (c);
        for (int i = 0; i < numSamples; ++i)
        {
            switch (signal)
            {
                case Signal::silence: data[i] = 0.0f; break;
                case Signal::fullScaleNoise: data[i] = random.nextFloat() * 2.0f - 1.0f; break;
                case Signal::plus24dBNoise: data[i] = (random.nextFloat() * 2.0f - 1.0f) * loud; break;
                case Signal::dc: data[i] = 1.0f; break;
                // The phase comes from the sample index rather than a running sum, so rounding
                // errors do not build up over a long buffer.
                case Signal::sine440: data[i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / sampleRate); break;
            }
        }
    }
    return buffer;
}

float largestStep (const juce::AudioBuffer<float>& buffer, int channel, int startSample)
{
    float largest = 0.0f;
    const auto* data = buffer.getReadPointer (channel);
    // The first step measured is from startSample to the one after it; the jump into startSample
    // itself is left out. With fewer than two samples to compare the result is 0.
    for (int i = startSample + 1; i < buffer.getNumSamples(); ++i)
        largest = std::max (largest, std::abs (data[i] - data[i - 1]));
    return largest;
}

// A NaN does not show up here: std::max keeps the old peak when the comparison with NaN is false.
// Infinity does come through. Callers that need to rule out NaN must use allFinite as well.
float peakOf (const juce::AudioBuffer<float>& buffer)
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (buffer.getSample (c, i)));
    return peak;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

bool hasDenormals (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (std::fpclassify (buffer.getSample (c, i)) == FP_SUBNORMAL)
                return true;
    return false;
}

// The first block size gives the reference, so the list must not be empty; with 1, 64 and 512, the
// renders at 64 and 512 are each compared with the one at 1. There is no tolerance, and a NaN
// counts as a difference even when both renders have it. Only the first mismatch is reported, to
// avoid one failure per sample.
void expectBlockSizeInvariant (const std::function<juce::AudioBuffer<float> (int)>& render, const std::vector<int>& blockSizes)
{
    const auto reference = render (blockSizes.front());
    for (size_t k = 1; k < blockSizes.size(); ++k)
    {
        const auto other = render (blockSizes[k]);
        ASSERT_EQ (other.getNumSamples(), reference.getNumSamples());
        for (int c = 0; c < reference.getNumChannels(); ++c)
            for (int i = 0; i < reference.getNumSamples(); ++i)
                if (reference.getSample (c, i) != other.getSample (c, i))
                {
                    ADD_FAILURE() << "block " << blockSizes[k] << " differs from block " << blockSizes.front()
                                  << " at channel " << c << " sample " << i << ": "
                                  << other.getSample (c, i) << " vs " << reference.getSample (c, i);
                    return;
                }
    }
}

PlayingProcessor::PlayingProcessor (double rate, int block, int numChannels)
    : processor (std::make_unique<TamborelAudioProcessor>()), sampleRate (rate), blockSize (block)
{
    // Any channel count other than 1 selects the stereo layout.
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    processor->setBusesLayout (layout);
    processor->setPlayConfigDetails (numChannels, numChannels, rate, block);
    playHead.set (120.0, 0, true);
    // The processor holds a pointer to this object's own play head, so the object must stay at its
    // address while it renders.
    processor->setPlayHead (&playHead);
    processor->prepareToPlay (rate, block);
}

void PlayingProcessor::set (const juce::String& id, float plainValue)
{
    auto* parameter = processor->apvts.getParameter (id);
    jassert (parameter != nullptr);
    // The host-facing call takes a normalised value, so the plain one goes through the parameter's
    // own range first.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

// Parameter values set earlier stay as they are.
void PlayingProcessor::restart()
{
    playHead.set (120.0, 0, true);
    processor->prepareToPlay (sampleRate, blockSize);
}

void PlayingProcessor::render (juce::AudioBuffer<float>& buffer, int renderBlockSize)
{
    juce::MidiBuffer midi;
    // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and then 488. The
    // block size must be above 0, or the loop would not move on.
    for (int start = 0; start < buffer.getNumSamples(); start += renderBlockSize)
    {
        const auto length = juce::jmin (renderBlockSize, buffer.getNumSamples() - start);
        // This buffer refers to the caller's samples without copying them, so processBlock writes
        // its output straight into the caller's buffer.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        processor->processBlock (block, midi);
        // Moved on after the block, so that processBlock sees the position of the block's first
        // sample.
        playHead.advance (length);
    }
}

juce::AudioBuffer<float> renderProcessor (const std::function<void (PlayingProcessor&)>& configure, const juce::AudioBuffer<float>& input,
                                          double sampleRate, int blockSize, long* allocations)
{
    PlayingProcessor playing (sampleRate, blockSize, input.getNumChannels());
    configure (playing);
    auto output = input;
    juce::MidiBuffer midi;
    // Made after the processor is built, configured and given its copy of the input, so that the
    // count covers the render alone.
    AllocationGuard guard;
    playing.render (output, blockSize);
    if (allocations != nullptr)
        *allocations = guard.count();
    return output;
}

// Five rates, four block sizes and four signals make 80 renders, each on a new processor. At 22050
// Hz and 0.2 seconds the input is 4410 samples, so even the 4096 block size runs a second, short
// block.
void expectProcessorSurvivesTorture (const std::function<void (PlayingProcessor&)>& configure, TortureLimits limits)
{
    for (auto sampleRate : tortureSampleRates)
        for (auto blockSize : tortureBlockSizes)
            for (auto signal : tortureSignals)
            {
                SCOPED_TRACE (juce::String (sampleRate) + " Hz, block " + juce::String (blockSize) + ", " + signalName (signal));
                const auto input = makeSignal (signal, limits.numChannels, (int) (sampleRate * limits.seconds), sampleRate);
                long allocations = 0;
                const auto output = renderProcessor (configure, input, sampleRate, blockSize, &allocations);
                EXPECT_TRUE (allFinite (output));
                EXPECT_FALSE (hasDenormals (output));
                EXPECT_LT (peakOf (output), limits.peakBound);
                EXPECT_EQ (allocations, 0);
                // Stops at the first failing combination, whose trace names it. A failure recorded
                // earlier in the same test also ends the run here, after one combination.
                if (testing::Test::HasFailure())
                    return;
            }
}
bool bitIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    // Comparing bytes is stricter than == in one way and looser in another: 0.0 and -0.0 differ,
    // while two NaNs with the same bits match.
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

juce::AudioBuffer<float> constantSignal (float value, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, numSamples);
    return buffer;
}
} // namespace tamborel::test
