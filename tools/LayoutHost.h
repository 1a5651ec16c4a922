#pragma once

// A processor that holds the plug-in's real parameter tree and nothing else,
// for the build-time tools that describe or fill in that tree.

#include "parameters/Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace tamborel::tools
{
/** Hosts the parameter tree; it never processes audio. */
class LayoutHost : public juce::AudioProcessor
{
public:
    LayoutHost()
        : juce::AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo()).withOutput ("Output", juce::AudioChannelSet::stereo())),
          apvts (*this, nullptr, "PARAMETERS", tamborel::createParameterLayout())
    {
    }

    const juce::String getName() const override { return "layout"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState apvts;
};
} // namespace tamborel::tools
