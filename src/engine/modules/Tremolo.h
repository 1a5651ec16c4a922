#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

namespace tamborel
{
/** Amplitude modulation: a sine gain swinging between 1 - depth and 1.

    Channel 0 advances the LFO; every other channel uses the phase channel 0
    left for the same sample frame, so both channels move in step. */
class TremoloModule : public ModuleBase
{
public:
    void setSpeed (float v) noexcept { speed.set (limitTo (v, 0.1f, 20.0f)); }
    void setSpeedRange (float v) noexcept { speed.setRange (limitTo (v, 0.1f, 20.0f)); }
    void setDepth (float v) noexcept { depth.set (limitTo (v, 0.0f, 100.0f)); }
    void setDepthRange (float v) noexcept { depth.setRange (limitTo (v, 0.0f, 100.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, the gain once per frame. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getSpeed() const noexcept { return speed; }
    const SweptPair& getDepth() const noexcept { return depth; }

private:
    void advance (float speedHz) noexcept;
    float gainAt (float depthPercent) noexcept;

    static float tremoloSample (float u, float gain, float gainOut, float wetFraction) noexcept
    {
        return u + (gain * u * gainOut - u) * wetFraction;
    }

    SweptPair speed { 4.0f };
    SweptPair depth { 50.0f };

    // In cycles. Double, so the period stays exact over long runs at high rates.
    double lfoPhase = 0.0;
    double sinePhase = std::numeric_limits<double>::quiet_NaN();
    float sineValue = 0.0f;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
