#include "PluginProcessor.h"
#include "ParameterDocument.h"

#include <array>

namespace
{
/** RMS of one channel: squares in float, their sum in double. Four running
    sums rather than one: a meter needs no particular rounding order, and one
    sum would make every addition wait for the one before. */
float rmsLevel (const float* samples, int numSamples) noexcept
{
    if (numSamples <= 0)
        return 0.0f;
    constexpr int lanes = 4;
    std::array<double, lanes> sums {};
    const auto whole = numSamples - numSamples % lanes;
    for (int i = 0; i < whole; i += lanes)
        for (int lane = 0; lane < lanes; ++lane)
        {
            const float square = samples[i + lane] * samples[i + lane];
            sums[(size_t) lane] += (double) square;
        }
    for (int i = whole; i < numSamples; ++i)
    {
        const float square = samples[i] * samples[i];
        sums[0] += (double) square;
    }
    const auto sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    return (float) std::sqrt (sum / (double) numSamples);
}

void storeLevels (const juce::AudioBuffer<float>& buffer, std::atomic<float>& left, std::atomic<float>& right) noexcept
{
    if (buffer.getNumChannels() >= 1)
        left.store (rmsLevel (buffer.getReadPointer (0), buffer.getNumSamples()));
    if (buffer.getNumChannels() >= 2)
        right.store (rmsLevel (buffer.getReadPointer (1), buffer.getNumSamples()));
}

void applyGain (juce::AudioBuffer<float>& buffer, float decibels) noexcept
{
    const auto gain = tamborel::decibelGain (decibels);
    if (gain == 1.0f)
        return; // every sample would stay as it is
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (c), gain, buffer.getNumSamples());
}

constexpr juce::uint32 stateMagic = 0x21324356;
} // namespace

TamborelAudioProcessor::TamborelAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (parkMessageThread(), nullptr, "PARAMETERS", createParameterLayout()),
      stutterModule (apvts),
      transfer (apvts, stutterModule, { inputGainDb, mixPercent, outputGainDb })
{
    hostPosition.setAlwaysPlaying (wrapperType == wrapperType_Standalone);

    // Renders meant to be compared sample by sample fix the vinyl's noise,
    // otherwise seeded from the system; hosts never set this.
    const auto seed = juce::SystemStats::getEnvironmentVariable ("TAMBOREL_RANDOM_SEED", {});
    if (seed.isNotEmpty())
        stutterModule.vinyl.setSeed (seed.getLargeIntValue());

    for (const auto& id : listenedParameterIDs())
        apvts.addParameterListener (id, this);
    messageThreadParked.reset();
}

juce::AudioProcessor& TamborelAudioProcessor::parkMessageThread()
{
    // A host may make the plug-in on a thread of its own while the plug-in's
    // message thread already runs (the LV2 wrapper on Linux starts it first).
    // The parameter tree starts its timer as it is made: a tick while its
    // parameters are still being added would walk the table being filled, and
    // write each parameter added so far to a tree it has not been given yet
    // (which the framework asserts on), so that its value never reaches the
    // state. The message thread is held between two messages until the
    // processor is whole; on the message thread itself nothing is held.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages != nullptr && ! messages->isThisTheMessageThread())
        messageThreadParked.emplace (messageThreadLock);
    return *this;
}

TamborelAudioProcessor::~TamborelAudioProcessor()
{
    // A host may close the plug-in from a thread of its own (the LV2 and VST3
    // wrappers on Linux run their message loop on a separate thread), while
    // the message thread ticks the parameter tree's timer, which reads the
    // tree's members: a tick caught halfway would read freed memory. The
    // message thread is held between two messages until every member is gone,
    // so no tick is under way and none starts. On the message thread itself
    // nothing is held.
    if (auto* messages = juce::MessageManager::getInstanceWithoutCreating(); messages != nullptr && ! messages->isThisTheMessageThread())
        messageThreadParked.emplace (messageThreadLock);

    for (const auto& id : listenedParameterIDs())
        apvts.removeParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout TamborelAudioProcessor::createParameterLayout()
{
    return tamborel::createParameterLayout();
}

const juce::StringArray& TamborelAudioProcessor::listenedParameterIDs()
{
    // The globals in the order the transfer reads them, then every module block.
    static const juce::StringArray ids = [] {
        juce::StringArray result { pageNumID, inputID, mixID, outputID,
                                   stutterTimeFreeID, stutterTimeBpmID, stutterSyncID,
                                   refreshTimeFreeID, refreshTimeBpmID, refreshSyncID };
        for (const auto& spec : tamborel::parameterTable())
            if (spec.moduleIndex >= 0)
                result.add (spec.id);
        return result;
    }();
    return ids;
}

// ---------------------------------------------------------------------------
// Buses and preparation
// ---------------------------------------------------------------------------

bool TamborelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void TamborelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto channels = getTotalNumOutputChannels();
    const auto capacity = juce::jmax (1, samplesPerBlock);
    dryBuffer.setSize (channels, capacity);
    dryBuffer.clear();
    freezeBuffer.setSize (channels, capacity);
    freezeBuffer.clear();
    hostPosition.reset();

    stutterModule.prepare (sampleRate, samplesPerBlock, channels);
    updateParameters();
}

// ---------------------------------------------------------------------------
// Audio
// ---------------------------------------------------------------------------

void TamborelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (auto c = getTotalNumInputChannels(); c < getTotalNumOutputChannels(); ++c)
        if (c < buffer.getNumChannels())
            buffer.clear (c, 0, buffer.getNumSamples());

    applyGain (buffer, inputGainDb.load());
    storeLevels (buffer, inputLevelLeft, inputLevelRight);

    const auto position = hostPosition.next (getPlayHead(), buffer.getNumSamples());
    publishedHostSample.store (position.publishedSample);

    // The dry and freeze copies were sized for the host's announced block; a
    // larger block runs in pieces of that size so nothing allocates here.
    const auto pieceLength = juce::jmax (1, dryBuffer.getNumSamples());
    const bool fitsChannels = buffer.getNumChannels() <= dryBuffer.getNumChannels();
    if (fitsChannels)
    {
        for (int start = 0; start < buffer.getNumSamples() || start == 0; start += pieceLength)
        {
            const auto length = juce::jmin (pieceLength, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
            processPiece (piece, position, (double) start);
            if (buffer.getNumSamples() == 0)
                break;
        }
    }

    applyGain (buffer, outputGainDb.load());
    storeLevels (buffer, outputLevelLeft, outputLevelRight);
}

void TamborelAudioProcessor::processPiece (juce::AudioBuffer<float>& piece, const tamborel::BlockPosition& position, double pieceOffset) noexcept
{
    const auto numSamples = piece.getNumSamples();
    const auto numChannels = piece.getNumChannels();

    for (int c = 0; c < numChannels; ++c)
        dryBuffer.copyFrom (c, 0, piece, c, 0, numSamples);

    // Freeze: find the first sample at or after the saved start position.
    const bool freezing = freezeEnabled.load();
    const auto freezeStart = freezing ? freezeStartSample.load() : std::numeric_limits<double>::quiet_NaN();
    const bool splice = freezing && ! std::isnan (freezeStart);
    int firstLiveSample = -1;
    if (splice)
    {
        for (int c = 0; c < numChannels; ++c)
            freezeBuffer.copyFrom (c, 0, piece, c, 0, numSamples);
        const auto pieceStart = position.samplePosition + pieceOffset;
        for (int k = 0; k < numSamples; ++k)
            if (pieceStart + (double) k >= freezeStart)
            {
                firstLiveSample = k;
                break;
            }
    }

    stutterModule.process (piece, position.tempo, position.isPlaying);

    if (splice)
    {
        const auto restored = firstLiveSample < 0 ? numSamples : firstLiveSample;
        for (int c = 0; c < numChannels; ++c)
            piece.copyFrom (c, 0, freezeBuffer, c, 0, restored);
    }

    if (numSamples >= 1 && numChannels >= 1)
    {
        const auto wetFraction = mixPercent.load() / 100.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            auto* wet = piece.getWritePointer (c);
            const auto* dry = dryBuffer.getReadPointer (c);
            for (int i = 0; i < numSamples; ++i)
                wet[i] = (wet[i] - dry[i]) * wetFraction + dry[i];
        }
    }
}

// ---------------------------------------------------------------------------
// Parameters
// ---------------------------------------------------------------------------

void TamborelAudioProcessor::parameterChanged (const juce::String&, float)
{
    updateParameters();
}

void TamborelAudioProcessor::updateParameters()
{
    transfer.run();
}

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------

void TamborelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TamborelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return;
    if (juce::ByteOrder::littleEndianInt (data) != stateMagic)
        return;
    const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (textLength <= 0)
        return;

    const auto available = juce::jmin (textLength, sizeInBytes - 8);
    const auto document = tamborel::parseParameterDocument (static_cast<const char*> (data) + 8, (size_t) available);
    if (document == nullptr)
        return;

    if (replaceStateFrom (*document))
        updateParameters();
}

namespace
{
void dropTextElements (juce::XmlElement& element)
{
    element.deleteAllTextElements();
    for (auto* child : element.getChildIterator())
        dropTextElements (*child);
}
} // namespace

bool TamborelAudioProcessor::replaceStateFrom (const juce::XmlElement& document)
{
    if (! document.getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return false;

    // A parameter tree holds no text: text in a host's document would only
    // be dropped by the conversion (which asserts on it), so it goes first.
    juce::XmlElement withoutText (document);
    dropTextElements (withoutText);

    // A "nan" or "inf" value would pass the parameters' clamp and reach the
    // engine; such a value falls back to its parameter's default instead.
    auto sanitised = juce::ValueTree::fromXml (withoutText);
    for (auto child : sanitised)
    {
        if (! child.hasProperty ("value"))
            continue;
        const auto value = (double) child.getProperty ("value");
        if (std::isfinite (value))
            continue;
        if (auto* parameter = apvts.getParameter (child.getProperty ("id").toString()))
            child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        else
            child.removeProperty ("value", nullptr);
    }

    // Keep the tree's own type whatever case the document used.
    juce::ValueTree state (apvts.state.getType());
    state.copyPropertiesAndChildrenFrom (sanitised, nullptr);
    apvts.replaceState (state);
    return true;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TamborelAudioProcessor();
}
