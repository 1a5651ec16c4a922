#include "Vinyl.h"

namespace tamborel
{
void VinylModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void VinylModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float VinylModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
