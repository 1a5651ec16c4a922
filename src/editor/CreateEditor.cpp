/*
 * Hands the caller a new editor window, which the caller then owns.
 */
#include "PluginEditor.h"

juce::AudioProcessorEditor* TamborelAudioProcessor::createEditor()
{
    return new TamborelAudioProcessorEditor (*this, apvts);
}
