// A host at its worst: the input decodes into a sample rate, a prepared block
// size, a tempo and a sequence of blocks (1 to 8192 samples of one kind of
// signal) and parameter writes (any index, values such as NaN, infinities,
// extremes and denormals), some written by the audio thread between blocks
// and some by a second thread while the blocks render. Every output sample
// stays finite and the audio thread never allocates.

#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include "support/AllocationGuard.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

using namespace tamborel::fuzz;

namespace
{
constexpr int maximumBlockSize = 8192;
// Per input, so that a storm costs milliseconds under the sanitizers: a
// storm's first block may take the largest size, the later ones only what is
// left of this budget.
constexpr int sampleBudget = maximumBlockSize / 2;
constexpr int maximumSteps = 64;

constexpr double sampleRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float oddValues[] {
    std::numeric_limits<float>::quiet_NaN(), infinity, -infinity,
    std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
    std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(), 1.0e-39f,
    0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 1.0000001f, -0.0f, 1.0e-7f, 0.9999999f,
};

constexpr double tempos[] { 120.0, 60.0, 174.0, 1.0, 999.0, 0.0, -120.0,
                            std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };

enum class Signal
{
    silence,
    noise,
    loudNoise, // +24 dB
    square,
    dc,
    denormals,
    impulse,
    count
};

struct ParameterWrite
{
    int parameterIndex;
    float normalisedValue;
};

struct Step
{
    bool isBlock;
    int numSamples;
    Signal signal;
    ParameterWrite write;
};

struct Storm
{
    std::size_t rateIndex;
    double sampleRate;
    int preparedBlockSize;
    double tempo;
    std::vector<Step> audioThreadSteps;
    std::vector<ParameterWrite> secondThreadWrites;
};

float decodeValue (ByteReader& reader)
{
    const auto choice = reader.byte();
    if (choice < 128)
        return oddValues[choice % std::size (oddValues)];
    const auto bits = reader.uint32();
    float value;
    std::memcpy (&value, &bits, sizeof value);
    return value;
}

Storm decodeStorm (ByteReader& reader)
{
    Storm storm;
    storm.rateIndex = reader.byte() % std::size (sampleRates);
    storm.sampleRate = sampleRates[storm.rateIndex];
    storm.preparedBlockSize = 1 + reader.uint16() % maximumBlockSize;
    storm.tempo = tempos[reader.byte() % std::size (tempos)];

    int samples = 0;
    for (int step = 0; step < maximumSteps && ! reader.empty() && samples < sampleBudget; ++step)
    {
        const auto operation = reader.byte() % 3;
        if (operation == 0)
        {
            const auto asked = 1 + reader.uint16() % maximumBlockSize;
            const auto numSamples = samples == 0 ? asked : juce::jmin (asked, sampleBudget - samples);
            const auto signal = (Signal) (reader.byte() % (int) Signal::count);
            storm.audioThreadSteps.push_back ({ true, numSamples, signal, {} });
            samples += numSamples;
            continue;
        }
        const ParameterWrite write { reader.uint16() % tamborel::numParameters, decodeValue (reader) };
        if (operation == 1)
            storm.audioThreadSteps.push_back ({ false, 0, Signal::silence, write });
        else
            storm.secondThreadWrites.push_back (write);
    }
    return storm;
}

float sampleOf (Signal signal, juce::uint32& noiseState, int index) noexcept
{
    noiseState = noiseState * 1664525u + 1013904223u;
    const auto noise = (float) (noiseState >> 8) / 8388608.0f - 1.0f;
    switch (signal)
    {
        case Signal::noise: return noise;
        case Signal::loudNoise: return 15.85f * noise;
        case Signal::square: return (index / 50) % 2 == 0 ? 1.0f : -1.0f;
        case Signal::dc: return 1.0f;
        case Signal::denormals: return 1.0e-40f * noise;
        case Signal::impulse: return index == 0 ? 1.0f : 0.0f;
        case Signal::silence:
        case Signal::count: break;
    }
    return 0.0f;
}

class SteadyPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void start (double tempo)
    {
        position = PositionInfo {};
        position.setBpm (tempo);
        position.setTimeInSamples (0);
        position.setIsPlaying (true);
    }

    void advance (int numSamples) { position.setTimeInSamples (*position.getTimeInSamples() + numSamples); }

private:
    PositionInfo position;
};

void writeParameter (TamborelAudioProcessor& processor, const ParameterWrite& write)
{
    processor.getParameters()[write.parameterIndex]->setValueNotifyingHost (write.normalisedValue);
}

/** Its own processors, so the other targets' shared one keeps its prepared
    settings: one per sample rate, every parameter back at its default before
    each storm. A processor is prepared again only when a storm asks for
    another block size: at a rate it has seen, its buffers keep their memory,
    where switching rates on one processor fetched and cleared fresh memory
    each time, which cost more than the storm itself. */
TamborelAudioProcessor& stormProcessor (const Storm& storm)
{
    sharedProcessor(); // starts the framework
    struct Prepared
    {
        TamborelAudioProcessor* processor = nullptr;
        int blockSize = 0;
    };
    static std::array<Prepared, std::size (sampleRates)> processors;

    auto& prepared = processors[storm.rateIndex];
    if (prepared.processor == nullptr)
        prepared.processor = new TamborelAudioProcessor();
    auto& processor = *prepared.processor;

    for (auto* parameter : processor.getParameters())
        if (parameter->getValue() != parameter->getDefaultValue())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    if (storm.preparedBlockSize != prepared.blockSize)
    {
        processor.setPlayConfigDetails (2, 2, storm.sampleRate, storm.preparedBlockSize);
        processor.prepareToPlay (storm.sampleRate, storm.preparedBlockSize);
        prepared.blockSize = storm.preparedBlockSize;
    }
    return processor;
}
} // namespace

TAMBOREL_FUZZ_TARGET (parameterStorm)
{
    ByteReader reader (data, size);
    const auto storm = decodeStorm (reader);

    auto& processor = stormProcessor (storm);
    static SteadyPlayHead playHead;
    static juce::AudioBuffer<float> buffer (2, maximumBlockSize);
    static juce::MidiBuffer midi;

    playHead.start (storm.tempo);
    processor.setPlayHead (&playHead);

    std::thread secondThread ([&processor, &storm] {
        for (const auto& write : storm.secondThreadWrites)
            writeParameter (processor, write);
    });

    juce::uint32 noiseState = 1;
    for (const auto& step : storm.audioThreadSteps)
    {
        if (! step.isBlock)
        {
            tamborel::test::AllocationGuard guard;
            writeParameter (processor, step.write);
            // Where a build reports the framework's assertions (the replay in
            // the test builds), a value outside 0..1 trips its range check,
            // and the report allocates; a build without them checks it all.
            const auto reportedAnAssertion = JUCE_LOG_ASSERTIONS != 0 && ! (step.write.normalisedValue >= 0.0f && step.write.normalisedValue <= 1.0f);
            require (reportedAnAssertion || guard.count() == 0, "a parameter write on the audio thread allocates nothing");
            continue;
        }

        for (auto* channel : { buffer.getWritePointer (0), buffer.getWritePointer (1) })
            for (int i = 0; i < step.numSamples; ++i)
                channel[i] = sampleOf (step.signal, noiseState, i);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, step.numSamples);

        {
            tamborel::test::AllocationGuard guard;
            processor.processBlock (block, midi);
            require (guard.count() == 0, "processBlock allocates nothing");
        }
        playHead.advance (step.numSamples);

        for (const auto* channel : { block.getReadPointer (0), block.getReadPointer (1) })
            for (int i = 0; i < step.numSamples; ++i)
                if (! std::isfinite (channel[i]))
                    fail ("output finite: sample " + juce::String (i) + " of a " + juce::String (step.numSamples)
                          + "-sample block at " + juce::String (storm.sampleRate) + " Hz is not");
    }

    secondThread.join();
    processor.setPlayHead (nullptr);
    return 0;
}
