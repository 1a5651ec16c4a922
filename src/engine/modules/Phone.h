#pragma once

#include "../FilterDesign.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** The three telephone designs for a peak of 0..100: a high-pass and a low-pass
    closing in on each other as the peak rises, and a bell dip at 1200 Hz. */
struct TelephoneDesigns
{
    BiquadDesign highPass, bell, lowPass;
    float highPassFrequency, lowPassFrequency, bandQ, bellQ, bellGain;

    static TelephoneDesigns forPeak (float peak, double sampleRate) noexcept;
};

/** Telephone band-pass with a movable peak. */
class PhoneModule : public ModuleBase
{
public:
    void setPeak (float v) noexcept { peak.set (v); }
    void setPeakRange (float v) noexcept { peak.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    /** Channels 0 and 1 each have their own filters; any other channel passes unchanged. */
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** Gives both channels the designs for this peak; the filters keep their memory. */
    void _updateFilters (float peakValue) noexcept;

    const SweptPair& getPeak() const noexcept { return peak; }

    /** Combined magnitude of one channel's three filters at a frequency. */
    double magnitudeAt (int channel, double frequency) const noexcept;

private:
    SweptPair peak { 50.0f };

    // Per channel 0 and 1.
    std::array<Biquad, 2> highPass, bell, lowPass;
    float designedPeak = std::numeric_limits<float>::quiet_NaN();

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
