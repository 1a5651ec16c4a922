#include "Deess.h"

namespace tamborel
{
void DeessModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void DeessModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float DeessModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
