#pragma once

#include "../FilterDesign.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Folds a sample back below a threshold: the part beyond the threshold is
    reflected in steps of the threshold, flipping sign on every odd step, so the
    result is at most the threshold in size. Loud and non-finite input is
    handled (non-finite folds to 0). */
float distortFold (float sample, float threshold) noexcept;

/** The distortion's waveshaper on a tone-filtered sample: pre-gain, fold, soft
    knee, polynomial and odd-harmonic stages, low-level gate. drive is a
    fraction (0..1). */
float distortShape (float sample, float drive) noexcept;

/** Folding distortion with a tone control. */
class DistortModule : public ModuleBase
{
public:
    DistortModule();

    void setDrive (float v) noexcept { drive.set (v); }
    void setDriveRange (float v) noexcept { drive.setRange (v); }
    void setTone (float v) noexcept { tone.set (v); }
    void setToneRange (float v) noexcept { tone.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    const SweptPair& getDrive() const noexcept { return drive; }
    const SweptPair& getTone() const noexcept { return tone; }

    /** The tone filters as currently designed (the same for both channels). */
    const Biquad& getHighPass() const noexcept { return highPass[0]; }
    const Biquad& getPeak() const noexcept { return peak[0]; }
    const Biquad& getLowPass() const noexcept { return lowPass[0]; }

    const juce::dsp::Oversampling<float>& getOversampler() const noexcept { return oversampler; }

private:
    static size_t slotOf (int channel) noexcept { return channel == 0 ? 0 : 1; }

    /** Designs the three tone filters for both channels; the filters keep their memory. */
    void _updateFilters (float newTone) noexcept;

    SweptPair drive { 0.0f };
    SweptPair tone { 50.0f };

    CachedDecibelGain inputGainCache, outputGainCache;

    std::array<Biquad, 2> highPass, peak, lowPass;

    // Four times oversampling, held ready for running the shaper at a higher
    // rate; the per-sample path runs at the host rate.
    juce::dsp::Oversampling<float> oversampler;
    bool oversamplerPrepared = false;

    float designedTone = 0.0f;
    bool designValid = false;
};
} // namespace tamborel
