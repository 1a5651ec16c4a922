#include "Fade.h"

namespace tamborel
{
void FadeModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void FadeModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float FadeModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
