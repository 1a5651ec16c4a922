#include "Tremolo.h"

namespace tamborel
{
void TremoloModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void TremoloModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float TremoloModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
