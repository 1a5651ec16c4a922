#include "Vibrato.h"

namespace tamborel
{
void VibratoModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void VibratoModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float VibratoModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
