#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Record noise and crackle. */
class VinylModule : public ModuleBase
{
public:
    void setAge (float v) noexcept { age.set (v); }
    void setAgeRange (float v) noexcept { age.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getAge() const noexcept { return age; }

private:
    SweptPair age { 50.0f };
};
} // namespace tamborel
