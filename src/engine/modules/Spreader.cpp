#include "Spreader.h"

namespace tamborel
{
void SpreaderModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void SpreaderModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float SpreaderModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
