#include "Phaser.h"

namespace tamborel
{
void PhaserModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
}

void PhaserModule::reset() {}

// Placeholder until this module's processing lands: the sample passes unchanged.
float PhaserModule::process (float sample, int, int, int, int, int)
{
    return sample;
}
} // namespace tamborel
