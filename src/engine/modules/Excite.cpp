#include "Excite.h"

namespace tamborel
{
void ExciteModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void ExciteModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float ExciteModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
