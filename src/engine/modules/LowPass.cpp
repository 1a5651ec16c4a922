#include "LowPass.h"

namespace tamborel
{
void LowPassModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void LowPassModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float LowPassModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
