#pragma once

#include "../FilterDesign.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"
#include "../UnitTailTanh.h"

#include <vector>

namespace tamborel
{
/** How hard the high band is driven into the tanh for an amount of 0..100:
    16 dB (x 2) at the default 50, from 4 dB at 0 to 28 dB at 100. */
float exciterDrive (float amount) noexcept;

/** The harmonics added for one sample of the high band: 0.5 x tanh(drive x band). */
inline float harmonicsAtDrive (float highBand, float drive) noexcept { return 0.5f * unitTailTanh (drive * highBand); }

/** The harmonics at an amount of 0..100. */
float exciteHarmonics (float highBand, float amount) noexcept;

/** Adds harmonics above a frequency. */
class ExciteModule : public ModuleBase
{
public:
    void setFreq (float v) noexcept { freq.set (v); }
    void setFreqRange (float v) noexcept { freq.setRange (v); }
    void setAmt (float v) noexcept { amt.set (v); }
    void setAmtRange (float v) noexcept { amt.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, every channel of a frame in one pass. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getFreq() const noexcept { return freq; }
    const SweptPair& getAmt() const noexcept { return amt; }

    /** The high-pass of a prepared channel as currently designed. */
    const Biquad& getHighPass (int channel) const noexcept { return highPass[(size_t) channel]; }

    /** The exciter's settings sweep even across tiny differences of the two values. */
    static constexpr float sweepThreshold = 0.000001f;

private:
    /** What the channels of one frame share. */
    struct Frame
    {
        float inputGain, wet, outputGain, drive;
        bool bypassed;
    };

    Frame frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot mixNow, SweptPair::Snapshot outputNow,
                   SweptPair::Snapshot amtNow) noexcept;
    static float exciteSample (float sample, Biquad& filter, const Frame& frame) noexcept;

    /** The frequency a setting is designed at: within 1 .. 20 kHz and below Nyquist. */
    float designFrequencyFor (float frequency) const noexcept;
    /** Designs one channel's high-pass in place, keeping its memory; ignores channels not prepared. */
    void _updateFilterCoefficients (int channel, float frequency) noexcept;
    void designChannel (size_t channel, float designFrequency) noexcept;

    SweptPair freq { 5000.0f };
    SweptPair amt { 50.0f };

    CachedDecibelGain inputGainCache, outputGainCache;
    SettingCache<exciterDrive> driveCache;

    std::vector<Biquad> highPass;
    std::vector<float> designedFrequency; // per channel; NaN until designed
};
} // namespace tamborel
