#include "Sidechain.h"

namespace tamborel
{
void SidechainModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void SidechainModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float SidechainModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
