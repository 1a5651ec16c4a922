#include "Gate.h"

namespace tamborel
{
void GateModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void GateModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float GateModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
