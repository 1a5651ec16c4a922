#include "Lofi.h"

namespace tamborel
{
void LofiModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void LofiModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float LofiModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
