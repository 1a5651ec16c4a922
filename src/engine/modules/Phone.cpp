#include "Phone.h"

namespace tamborel
{
void PhoneModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void PhoneModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float PhoneModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
