// Every module alone, through the whole processor: one bad sample (NaN or
// infinity) never leaves a module producing non-finite output for good, and
// the host's block size never changes what a module renders.

#include "support/AudioChecks.h"

#include <cmath>

using namespace tamborel;
using namespace tamborel::test;

namespace
{
constexpr double rate = 48000.0;

/** One module switched on at full mix, everything else at its defaults; the
    random modules start from one seed so renders repeat exactly. */
std::function<void (PlayingProcessor&)> onlyModuleAtFullMix (const juce::String& word)
{
    return [word] (PlayingProcessor& playing) {
        playing.set (word + "Mix", 100.0f);
        seedRandomModules (playing);
    };
}


/** First sample from which every later sample of the buffer is finite. */
int finiteFrom (const juce::AudioBuffer<float>& buffer)
{
    int first = 0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                first = std::max (first, i + 1);
    return first;
}

float rmsFrom (const juce::AudioBuffer<float>& buffer, int startSample)
{
    double sum = 0.0;
    const auto length = buffer.getNumSamples() - startSample;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = startSample; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (c, i) * buffer.getSample (c, i);
    return (float) std::sqrt (sum / (double) (length * buffer.getNumChannels()));
}
} // namespace

TEST (ModuleRobustness, OneBadSampleNeverSilencesAModuleForGood)
{
    // At the defaults (120 bpm, slice "1/8 D", period "1/4") a sample at 0.1 s is
    // recorded, and replayed at 0.475 s; once the period ends at 0.5 s and the
    // capture lets go of it, every module must be finite and sound as it did.
    const auto badSampleIndex = (int) (0.1 * rate);
    const auto recoveredBy = (int) (0.5 * rate);
    const auto clean = makeSignal (Signal::sine440, 2, (int) (1.5 * rate), rate);

    struct BadValue
    {
        const char* name;
        float value;
    };
    const BadValue badValues[] { { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                 { "+inf", std::numeric_limits<float>::infinity() },
                                 { "-inf", -std::numeric_limits<float>::infinity() } };

    for (const auto& word : moduleWords())
    {
        const auto configure = onlyModuleAtFullMix (word);
        const auto cleanOutput = renderProcessor (configure, clean, rate, 512);
        const auto cleanLevel = rmsFrom (cleanOutput, recoveredBy);

        for (const auto& bad : badValues)
        {
            SCOPED_TRACE (word + " with one " + bad.name + " sample");
            auto input = clean;
            input.setSample (0, badSampleIndex, bad.value);

            const auto output = renderProcessor (configure, input, rate, 512);
            EXPECT_LE (finiteFrom (output), recoveredBy) << "finite again only from sample " << finiteFrom (output);
            EXPECT_GT (rmsFrom (output, recoveredBy), 0.5f * cleanLevel) << "the module fell silent";
        }
    }
}

TEST (ModuleRobustness, EachModuleAloneRendersTheSameInEveryBlockSize)
{
    // Only the mix is set, so its companion stays at 0 and the mix sweeps across
    // every slice: settings that move within a block must not follow the host's
    // block boundaries. 0.6 s cover a whole period, its replay and a boundary.
    const auto input = makeSignal (Signal::fullScaleNoise, 2, (int) (0.6 * rate), rate);
    for (const auto& word : moduleWords())
    {
        SCOPED_TRACE (word);
        const auto configure = onlyModuleAtFullMix (word);
        expectBlockSizeInvariant ([&] (int blockSize) { return renderProcessor (configure, input, rate, blockSize); },
                                  { 1, 7, 64, 512, 513, 4096 });
    }
}
