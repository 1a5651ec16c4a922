#include "Compressor.h"

namespace tamborel
{
void CompressorModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void CompressorModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float CompressorModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
