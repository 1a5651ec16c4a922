#pragma once

#include "../FadeHandler.h"
#include "../FilterDesign.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Record noise and crackle: rumble, clicks and filtered hiss that grow with age. */
class VinylModule : public ModuleBase
{
public:
    VinylModule();

    void setAge (float v) noexcept { age.set (v); }
    void setAgeRange (float v) noexcept { age.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, one noise pair and one
        fade gain per frame for both channels. */
    void processChunk (const ChainChunk& chunk) noexcept;

    /** Adds one sample of rumble, crackle and hiss for each side; ageFraction is 0..1. */
    void addVinylNoise (float ageFraction, float& left, float& right) noexcept;

    const SweptPair& getAge() const noexcept { return age; }

    /** Restarts the random source, so renders repeat exactly. */
    void setSeed (juce::int64 seed) noexcept { noiseSeed = seed; }

    /** The crackle heights (0..1, before scaling) of the last generated sample. */
    const std::array<float, 2>& getLastCrackle() const noexcept { return lastCrackle; }

    const FadeHandler& getFadeHandler() const noexcept { return fades; }

private:
    /** Random steps at a low rate, band-limited at each step by two polynomial corrections. */
    struct RumbleGenerator
    {
        float phase = 0.0f, held = 0.0f, next = 0.0f, rate = 0.001f;

        float step (float newRate, float target) noexcept;
    };

    /** What every sample of a frame shares: its gains, mix, age and edge fade. */
    struct Frame
    {
        float inputGain, mix, outputGain, age, fade;
        bool wet, fades;
    };
    void fillFrame (Frame& frame, float p, int followMode, const ChainPosition& position, const SweptPair::Snapshot& inputNow, const SweptPair::Snapshot& mixNow,
                   const SweptPair::Snapshot& outputNow, const SweptPair::Snapshot& ageNow) noexcept;
    /** A wet frame's sample with its noise, faded, blended and gained. */
    float vinylSample (float sample, float noise, const Frame& frame, bool stereo) const noexcept;
    /** The noise for one channel's sample: stereo shares one pair per frame, made on channel 0. */
    float noiseFor (int channel, float ageAmount, bool stereo) noexcept;
    static constexpr int framesAtOnce = 64;

    SweptPair age { 50.0f };

    CachedDecibelGain inputGainCache, outputGainCache;

    FadeHandler fades;

    std::array<RumbleGenerator, 2> rumble;
    std::array<float, 2> rumbleEnvelope { 0.0f, 0.0f };
    std::array<float, 2> previousRumble { 0.0f, 0.0f };
    float envelopeDecay = 0.0f;

    std::array<Biquad, 2> hiss;

    // The state of a juce::Random (48-bit linear congruential), kept here so
    // a frame's draws can be worked out side by side; seeded as it seeds itself.
    juce::int64 noiseSeed = juce::Random().getSeed();

    // Both channels of a sample frame share one generated pair: channel 0 makes it.
    std::array<float, 2> noisePair { 0.0f, 0.0f };
    std::array<float, 2> lastCrackle { 0.0f, 0.0f };
};
} // namespace tamborel
