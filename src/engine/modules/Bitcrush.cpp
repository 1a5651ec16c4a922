#include "Bitcrush.h"

namespace tamborel
{
void BitcrushModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void BitcrushModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float BitcrushModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
