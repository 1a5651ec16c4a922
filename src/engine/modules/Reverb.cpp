#include "Reverb.h"

namespace tamborel
{
void ReverbModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void ReverbModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float ReverbModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
