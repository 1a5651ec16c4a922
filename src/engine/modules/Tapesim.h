#pragma once

#include "../FilterDesign.h"
#include "../LinearDelayLine.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Delay in samples for a wow + flutter modulation (-1.7 .. 1.7 at full
    settings): one sample plus up to 10 % of a millisecond per percent,
    clamped to 0.1 sample .. 10 ms. */
inline float tapeDelayInSamples (float modulation, float sampleRate) noexcept
{
    const auto delay = 1.0f + modulation * 0.01f * sampleRate * 0.1f;
    return std::isnan (delay) ? 1.0f : limitTo (delay, 0.1f, 0.01f * sampleRate);
}

/** Tape wow, flutter and tone.

    Band limits (35 Hz .. 15 kHz), a soft saturation that grows with wow and
    flutter, a short delay swung by a 0.5 Hz wow and a 15 Hz flutter LFO, and a
    faint modulated hiss. Channels 0 and 1 each have their own filters, delay
    line and hiss; the wow and flutter LFOs are shared and advanced by channel 0. */
class TapesimModule : public ModuleBase
{
public:
    void setWow (float v) noexcept { wow.set (limitTo (v, 0.0f, 100.0f)); }
    void setWowRange (float v) noexcept { wow.setRange (limitTo (v, 0.0f, 100.0f)); }
    void setFlutter (float v) noexcept { flutter.set (limitTo (v, 0.0f, 100.0f)); }
    void setFlutterRange (float v) noexcept { flutter.setRange (limitTo (v, 0.0f, 100.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, the LFOs and the delay once per frame. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getWow() const noexcept { return wow; }
    const SweptPair& getFlutter() const noexcept { return flutter; }

    int getMaximumDelayInSamples() const noexcept { return delayLines[0].getMaximumDelayInSamples(); }
    float getHissPhase (int channel) const noexcept { return hissPhase[(size_t) (channel == 0 ? 0 : 1)]; }

    static constexpr float highPassFrequency = 35.0f;
    static constexpr float lowPassFrequency = 15000.0f;
    static constexpr float bandQ = 0.707f;

private:
    /** What both channels of a frame share. */
    struct Frame
    {
        float saturation, drive, driveDivisor, delay, hissAmount, outputGain, wetFraction;
    };

    /** The settings as a chunk reads them. */
    struct ChunkSettings
    {
        SweptPair::Snapshot mix, input, output, wow, flutter;
    };

    Frame frameAt (float p, float wetMix, SweptPair::Snapshot wowNow, SweptPair::Snapshot flutterNow, SweptPair::Snapshot outputNow) noexcept;
    void advanceLfos() noexcept;
    inline float tapeSample (float u, size_t channel, const Frame& frame, bool hissSineKnown) noexcept;
    float hissSineThenAdvance (size_t channel, float hissAmount) noexcept;

    // The per-sample kernel's steps, shared by the frame loop and the stages.
    static Frame shapeOf (float wowAmount, float flutterAmount, float gainOut) noexcept;
    static bool lfoOn (float amount) noexcept { return amount * 0.01f > 0.001f; }
    static float modulationOf (float wowAmount, float flutterAmount, float wowSine, float flutterWave) noexcept;
    static float bandLimited (float u, Biquad& high, Biquad& low) noexcept;
    static float saturated (float y, const Frame& shape) noexcept;
    static void saturateEach (float* samples, size_t length, const Frame& shape) noexcept;
    static bool hisses (const Frame& shape) noexcept { return shape.hissAmount > 0.001f; }
    static float hissOf (float sine, float noise, float hissAmount) noexcept;
    static float tapeOutput (float u, float z, float noise, float gainOut, float wetFraction) noexcept;

    /** The hiss phase moves per call, not per second: a wobble on the noise's
        level whose speed follows the wow amount, not the rate. */
    static float steppedHissPhase (float phase, float hissAmount) noexcept
    {
        phase += hissAmount * 0.1f;
        return phase >= 1.0f ? phase - 1.0f : phase;
    }

    // The chunk in stages, while wow, flutter and output hold still.
    bool processChunkInStages (const ChainChunk& chunk, const float* progressAt, const ChunkSettings& now) noexcept;
    void lfoDelayStage (size_t length, float wowAmount, float flutterAmount) noexcept;
    template <size_t channels>
    void bandLimitStage (size_t length, bool drawsNoise) noexcept;
    void hissStage (size_t channels, size_t length, float hissAmount) noexcept;
    void hissSinesStage (size_t channel, size_t length, float hissAmount) noexcept;

    float nextNoise() noexcept;
    float wowSine() noexcept;
    float flutterWave() noexcept;
    static float wowSineOf (float phase) noexcept;
    static float flutterWaveOf (float phase) noexcept;

    SweptPair wow { 25.0f };
    SweptPair flutter { 25.0f };

    using Line = LinearDelayLine;
    std::array<Line, 2> delayLines;
    std::array<Biquad, 2> lowPass, highPass;

    float wowPhase = 0.0f, flutterPhase = 0.0f;
    std::array<float, 2> hissPhase {};
    float hissSine = 0.0f; // the latest hiss sine, for a channel at the same phase
    juce::uint32 noiseState = 0x2545f491u;
    float wowSineAt = std::numeric_limits<float>::quiet_NaN(), wowSineValue = 0.0f;
    float flutterWaveAt = std::numeric_limits<float>::quiet_NaN(), flutterWaveValue = 0.0f;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;

    // A chunk's per-frame values and each channel's samples after every stage.
    struct Stages
    {
        using Samples = std::array<float, ChainChunk::maxLength>;
        Samples inputGains, wetFractions, wowSines, flutterWaves, delays;
        std::array<Samples, 2> input, shaped, noise, hiss;
    };
    Stages stages;
};
} // namespace tamborel
