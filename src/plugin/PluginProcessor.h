#pragma once

#include "HostPosition.h"
#include "ParameterTransfer.h"
#include "parameters/Parameters.h"
#include "engine/StutterMainModule.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <limits>
#include <optional>

class TamborelAudioProcessor : public juce::AudioProcessor,
                               public juce::AudioProcessorValueTreeState::Listener
{
public:
    TamborelAudioProcessor();
    ~TamborelAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Tamborel"; }

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** The main window; defined with the window itself (src/editor), so the
        processor never depends on the editor's code. */
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    /** The one program stands for the settings as they are, which the
        preset bar calls "Default". Hosts list it (a VST3 host as the only
        entry of the plug-in's program list), and some refuse a nameless one. */
    static constexpr const char* programName = "Default";
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override { return index == 0 ? programName : juce::String(); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Copies every listened parameter into the engine and the gains. */
    void updateParameters();

    /** Replaces the parameter tree's state by a document, with every non-finite
        value put back to its parameter's default first. False when the root is
        not the tree's type. Used by state restore and by preset loading. */
    bool replaceStateFrom (const juce::XmlElement& document);

private:
    // Declared before every other member, so it is taken before all of them
    // are made and let go after all of them are gone: see the constructor and
    // the destructor.
    juce::MessageManager::Lock messageThreadLock;
    std::optional<juce::MessageManager::Lock::ScopedLockType> messageThreadParked;

    /** Holds the message thread between two messages when called on another
        thread; returns the processor, to be handed to the parameter tree. */
    juce::AudioProcessor& parkMessageThread();

public:
    juce::AudioProcessorValueTreeState apvts;

    std::atomic<float> inputGainDb { 0.0f };
    std::atomic<float> mixPercent { 100.0f };
    std::atomic<float> outputGainDb { 0.0f };

    tamborel::StutterMainModule stutterModule;

    std::atomic<double> freezeStartSample { std::numeric_limits<double>::quiet_NaN() };
    std::atomic<bool> freezeEnabled { false };

    std::atomic<float> inputLevelLeft { 0.0f }, inputLevelRight { 0.0f };
    std::atomic<float> outputLevelLeft { 0.0f }, outputLevelRight { 0.0f };

    std::atomic<double> publishedHostSample { std::numeric_limits<double>::quiet_NaN() };

    /** The largest block handled in one piece; larger host blocks run in pieces. */
    int getPreparedBlockSize() const noexcept { return dryBuffer.getNumSamples(); }

private:
    static const juce::StringArray& listenedParameterIDs();
    void processPiece (juce::AudioBuffer<float>& piece, const tamborel::BlockPosition& position, double pieceOffset) noexcept;

    juce::AudioBuffer<float> dryBuffer;
    juce::AudioBuffer<float> freezeBuffer;
    tamborel::HostPosition hostPosition;
    tamborel::ParameterTransfer transfer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TamborelAudioProcessor)
};
