#include "Delay.h"

namespace tamborel
{
void DelayModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void DelayModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float DelayModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
