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

/** The parts of the distortion's waveshaper that depend on the drive alone,
    worked out once for a frame instead of once per sample. */
struct DistortionCurve
{
    float drive, preGain, foldThreshold, knee, sharpness, softShare, hardKnee;
    float linearGain, cubicGain, quinticGain, harmonics, gate;

    static DistortionCurve forDrive (float drive) noexcept;
    /** What distortShape gives for the same drive, bit for bit. */
    float shape (float sample) const noexcept;
};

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

    /** The chain's loop: settings read once per chunk, both channels of each frame in one pass. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getDrive() const noexcept { return drive; }
    const SweptPair& getTone() const noexcept { return tone; }

    /** The tone filters as currently designed (the same for both channels). */
    const Biquad& getHighPass() const noexcept { return voices[0].highPass; }
    const Biquad& getPeak() const noexcept { return voices[0].peak; }
    const Biquad& getLowPass() const noexcept { return voices[0].lowPass; }

    const juce::dsp::Oversampling<float>& getOversampler() const noexcept { return oversampler; }

private:
    /** What the channels of one frame share. */
    struct Frame
    {
        float inputGain, wetGain, outputGain, wet, dry;
        DistortionCurve curve;
    };

    /** One channel's tone filters. */
    struct Voice
    {
        Biquad highPass, peak, lowPass;
    };

    Frame frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot outputNow, SweptPair::Snapshot driveNow,
                   float mixPercent) noexcept;
    static void takeMix (Frame& frame, float mixPercent) noexcept;
    // The stages of one channel's sample, shared by every loop.
    static float highPassed (Voice& voice, float x) noexcept;
    static float toned (Voice& voice, float shaped) noexcept;
    static float mixedOut (float sample, float tonedSample, const Frame& frame) noexcept;
    static float distortSample (float sample, Voice& voice, const Frame& frame) noexcept;

    void runFrameByFrame (const ChainChunk& chunk, const float* progressAt, SweptPair::Snapshot mixNow, SweptPair::Snapshot inputNow,
                          SweptPair::Snapshot outputNow, SweptPair::Snapshot driveNow, SweptPair::Snapshot toneNow) noexcept;
    void runStageByStage (const ChainChunk& chunk, const float* progressAt, SweptPair::Snapshot mixNow, SweptPair::Snapshot inputNow,
                          SweptPair::Snapshot outputNow, SweptPair::Snapshot driveNow, float steadyTone) noexcept;

    static size_t slotOf (int channel) noexcept { return channel == 0 ? 0 : 1; }

    /** Designs the three tone filters for both channels; the filters keep their memory. */
    void _updateFilters (float newTone) noexcept;

    SweptPair drive { 0.0f };
    SweptPair tone { 50.0f };

    CachedDecibelGain inputGainCache, outputGainCache;

    std::array<Voice, 2> voices; // channel 0, then every other channel

    // Four times oversampling, held ready for running the shaper at a higher
    // rate; the per-sample path runs at the host rate.
    juce::dsp::Oversampling<float> oversampler;
    bool oversamplerPrepared = false;

    float designedTone = 0.0f;
    bool designValid = false;
};
} // namespace tamborel
