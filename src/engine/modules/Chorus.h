#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Three slowly modulated delay voices per channel group.

    Voices 0..2 serve channel 0, voices 3..5 every other channel. Each reads
    15 ms (plus 0, 0.3 or 0.6 ms) behind the input, swung by up to 8 ms by its
    own LFO; the groups weight their voices differently, so a mono source comes
    out wide. The weighted mean is smoothed at 12 kHz and softly saturated. */
class ChorusModule : public ModuleBase
{
public:
    void setDepth (float v) noexcept { depth.set (limitTo (v, 0.0f, 100.0f)); }
    void setDepthRange (float v) noexcept { depth.setRange (limitTo (v, 0.0f, 100.0f)); }
    void setRate (float v) noexcept { rate.set (limitTo (v, 0.1f, 10.0f)); }
    void setRateRange (float v) noexcept { rate.setRange (limitTo (v, 0.1f, 10.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDepth() const noexcept { return depth; }
    const SweptPair& getRate() const noexcept { return rate; }

    static constexpr int ringSize = 8192;
    static constexpr int ringMask = ringSize - 1;
    static constexpr int voicesPerGroup = 3;
    static constexpr float baseDelayMs = 15.0f;
    static constexpr float maximumModulationMs = 8.0f;
    static constexpr std::array<float, voicesPerGroup> extraDelayMs { 0.0f, 0.3f, 0.6f };
    static constexpr std::array<float, voicesPerGroup> rateFactors { 0.8f, 1.0f, 1.2f };

    /** Voice weights per group; a mono preparation weights both groups alike. */
    static constexpr std::array<float, 2 * voicesPerGroup> monoGains { 0.8f, 0.3f, 0.3f, 0.8f, 0.3f, 0.3f };
    static constexpr std::array<float, 2 * voicesPerGroup> stereoGains { 0.8f, 0.255f, 0.21f, 0.56f, 0.255f, 0.3f };

private:
    struct Voice
    {
        std::array<float, ringSize> ring {};
        int writeIndex = 0;
        float delay = 0.0f; // base plus extra delay, samples
        double phase = 0.0; // radians
        CachedPhaseStep step;
        float gain = 0.0f;
    };

    struct Smoother
    {
        float state = 0.0f;
        float coefficient = 1.0f;
    };

    /** The LFO swing in samples for a depth, computed only when the depth moves. */
    float modulationDepthFor (float depthPercent) noexcept;

    SweptPair depth { 30.0f };
    float depthOfModulation = std::numeric_limits<float>::quiet_NaN(), rateOfModulation = 0.0f, modulationInSamples = 0.0f;
    SweptPair rate { 0.6f };

    std::array<Voice, 2 * voicesPerGroup> voices;
    std::array<Smoother, 2> smoothers;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
