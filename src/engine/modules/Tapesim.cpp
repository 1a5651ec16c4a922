#include "Tapesim.h"

namespace tamborel
{
void TapesimModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void TapesimModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float TapesimModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
