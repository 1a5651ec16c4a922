#include "Distort.h"

namespace tamborel
{
void DistortModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void DistortModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float DistortModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
