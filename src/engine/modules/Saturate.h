#pragma once

#include "../FilterDesign.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** The saturation's waveshaper on a warmed sample: a tanh stage whose drive
    eases off as the level envelope rises, a soft knee, the warmth's even-ish
    growth and a final soft limit. drive and warmth are fractions (0..1); the
    result stays within -1..1 for any finite or infinite input. */
float saturateShape (float sample, float drive, float warmth, float envelope) noexcept;

/** The parts of the saturation's waveshaper that depend on drive and warmth
    alone, worked out once for a frame instead of once per sample. */
struct SaturationCurve
{
    float drive, warmth;
    float halfDrive, kneeThreshold, kneeDivisor;
    float limitKnee, limitSpan;

    static SaturationCurve forSettings (float drive, float warmth) noexcept;
    /** What saturateShape gives for the same drive and warmth, bit for bit. */
    float shape (float sample, float envelope) const noexcept;
};

/** Warm tape-like saturation. */
class SaturateModule : public ModuleBase
{
public:
    void setDrive (float v) noexcept { drive.set (v); }
    void setDriveRange (float v) noexcept { drive.setRange (v); }
    void setWarmth (float v) noexcept { warmth.set (v); }
    void setWarmthRange (float v) noexcept { warmth.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, both channels of each frame in one pass. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getDrive() const noexcept { return drive; }
    const SweptPair& getWarmth() const noexcept { return warmth; }

    /** The level envelope of channel 0 or of every other channel. */
    float getEnvelope (int channel) const noexcept { return envelope[slotOf (channel)]; }

private:
    /** What the channels of one frame share. */
    struct Frame
    {
        float inputGain, makeUp, outputGain, wet, dry;
        SaturationCurve curve;
    };

    Frame frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot outputNow, SweptPair::Snapshot driveNow,
                   SweptPair::Snapshot warmthNow, float mixPercent) noexcept;
    static void takeMix (Frame& frame, float mixPercent) noexcept;
    static float saturateSample (float sample, Biquad& shelf, float& envelope, const Frame& frame) noexcept;

    static size_t slotOf (int channel) noexcept { return channel == 0 ? 0 : 1; }

    /** Designs the warmth shelf for both channels; the filters keep their memory. */
    void _updateFilters (float newWarmth) noexcept;

    SweptPair drive { 0.0f };
    SweptPair warmth { 50.0f };

    CachedDecibelGain inputGainCache, outputGainCache;

    std::array<Biquad, 2> warmthShelf;
    std::array<float, 2> envelope { 0.0f, 0.0f };

    // The shelf is redesigned only when the warmth it was designed for changes;
    // a steady setting then costs no trigonometry per sample.
    float designedWarmth = 0.0f;
    bool designValid = false;
};
} // namespace tamborel
