#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** How many further samples a captured sample is held for at a degrade of
    0..100 (0 = no hold): 1 at 2, 2 at 50, 19 at 100; a capture thus lasts
    this many samples plus one. */
int lofiHoldLength (float degrade) noexcept;

/** 10^(dB / 20), with no floor. */

/** Degrades the signal like a cheap sampler. */
class LofiModule : public ModuleBase
{
public:
    LofiModule() noexcept { preparedChannels = 2; }

    void setDegrade (float v) noexcept { degrade.set (v); }
    void setDegradeRange (float v) noexcept { degrade.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, a frame's gains and
        hold once for both channels. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getDegrade() const noexcept { return degrade; }

    int getHoldCounter (int channel) const noexcept { return holdCounter[(size_t) channel]; }

private:
    /** What both channels' samples of a frame share. */
    struct Frame
    {
        float inputGain, mixFraction, outputGain;
        int holdLength; // 0: no hold
        bool wet;
    };
    Frame frameAt (float p, const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& inputNow, const SweptPair::Snapshot& degradeNow,
                   const SweptPair::Snapshot& outputNow) noexcept;
    float lofiSample (float sample, int channel, const Frame& frame) noexcept;
    int channelsRun() const noexcept { return sampleRate > 0.0f ? juce::jmin (2, getPreparedChannels()) : 0; }

    SweptPair degrade { 0.0f };

    // These gains keep no -100 dB floor: the settings never reach it.
    CachedUnflooredGain inputGainCache, outputGainCache;

    // A cheap sampler's hold runs on through a reset, so this state is only
    // cleared when the module is made.
    std::array<int, 2> holdCounter { 0, 0 };
    std::array<float, 2> heldSample { 0.0f, 0.0f };
};
} // namespace tamborel
