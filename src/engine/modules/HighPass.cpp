#include "HighPass.h"

namespace tamborel
{
void HighPassModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void HighPassModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float HighPassModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
