#include "Saturate.h"

namespace tamborel
{
void SaturateModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void SaturateModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float SaturateModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
