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

    /** The chain's loop: settings read once per chunk, both channels of each frame in one pass. */
    void processChunk (const ChainChunk& chunk) noexcept;

    /** Gives both channels the designs for this peak; the filters keep their memory. */
    void _updateFilters (float peakValue) noexcept;

    const SweptPair& getPeak() const noexcept { return peak; }

    /** Combined magnitude of one channel's three filters at a frequency. */
    double magnitudeAt (int channel, double frequency) const noexcept;

private:
    /** What the channels of one frame share: gains and the mix as a fraction. */
    struct Frame
    {
        float inputGain, wet, dry, outputGain;
        bool bypassed;
    };

    /** One channel's three filters. */
    struct Band
    {
        Biquad highPass, bell, lowPass;
    };

    Frame frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot mixNow, SweptPair::Snapshot outputNow) noexcept;
    static float phoneSample (float sample, Band& band, const Frame& frame) noexcept;

    SweptPair peak { 50.0f };

    // Per channel 0 and 1.
    std::array<Band, 2> bands;
    float designedPeak = std::numeric_limits<float>::quiet_NaN();

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
