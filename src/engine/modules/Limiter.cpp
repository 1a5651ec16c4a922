#include "Limiter.h"

namespace tamborel
{
void LimiterModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void LimiterModule::reset() {}

// Placeholder until the limiter's processing lands: the block passes unchanged.
void LimiterModule::process (juce::dsp::AudioBlock<float>, const ChainPosition&) {}
} // namespace tamborel
