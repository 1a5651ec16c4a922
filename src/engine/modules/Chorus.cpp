#include "Chorus.h"

namespace tamborel
{
void ChorusModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void ChorusModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float ChorusModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
