#pragma once

#include "../ModuleKit.h"

namespace tamborel
{
/** Stereo widener. */
class SpreaderModule : public ModuleBase
{
public:
    void setWidth (float v) noexcept { width.set (v); }
    void setWidthRange (float v) noexcept { width.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getWidth() const noexcept { return width; }

private:
    SweptPair width { 100.0f };
};
} // namespace tamborel
