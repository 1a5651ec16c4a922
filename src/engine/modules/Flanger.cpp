#include "Flanger.h"

namespace tamborel
{
void FlangerModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void FlangerModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float FlangerModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
