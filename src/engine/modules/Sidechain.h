#pragma once

#include "../FadeHandler.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <array>

namespace tamborel
{
/** Multiplies the signal by a stored one-second ducking curve stretched over the slice or period. */
class SidechainModule : public ModuleBase
{
public:
    static constexpr int numShapes = 7;

    /** Decodes the seven embedded shapes into their slots. */
    SidechainModule();

    void setVol (float v) noexcept { vol.set (limitTo (v, -60.1f, 0.0f)); }
    void setVolRange (float v) noexcept { vol.setRange (limitTo (v, -60.1f, 0.0f)); }
    void setShape (float v) noexcept { shape.set (limitTo (v, 0.0f, 6.0f)); }

    /** Any thread. A new Follow choice restarts the smoothers at rest on the
        settings; the audio thread carries that out before its next sample, so
        the caller never touches a ramp in progress. */
    void setFollowMode (int newFollow) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: the shape and edge gains once per frame, the gains
        once per chunk while no smoother moves. */
    void processChunk (const ChainChunk& chunk) noexcept;

    /** Decodes one embedded audio file; data no format recognises gives one silent sample. */
    void loadAudioSample (const void* data, size_t size, juce::AudioBuffer<float>& buffer);

    /** Gain of a shape slot at a position within a slice or period of the given length. */
    float shapeGain (int slot, int position, int length) const noexcept;

    const SweptPair& getVol() const noexcept { return vol; }
    float getShape() const noexcept { return shape.get(); }
    const juce::AudioBuffer<float>& getShapeBuffer (int slot) const noexcept { return shapes[(size_t) juce::jlimit (0, numShapes - 1, slot)]; }
    const FadeHandler& getFadeHandler() const noexcept { return fadeHandler; }
    bool isResetPending() const noexcept { return resetRequested.load (std::memory_order_relaxed); }

    struct Smoothed
    {
        float mix, vol, input, output;
    };
    /** Current values of the four smoothers (audio thread or a test). */
    Smoothed getSmoothed() const noexcept;
    bool isSmoothing() const noexcept;

private:
    void restartSmoothers() noexcept;

    /** The smoothers one step on towards the settings at this progress. */
    Smoothed nextSmoothed (float p, const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& volNow,
                           const SweptPair::Snapshot& inputNow, const SweptPair::Snapshot& outputNow) noexcept;

    /** A smoother and the setting it follows over a chunk: aimed every frame,
        or once for the chunk when the setting holds still. */
    struct SmootherAim
    {
        LinearSmoother* smoother;
        SweptPair::Snapshot now;
        bool everyFrame;
    };
    std::array<SmootherAim, 4> smootherAims (const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& volNow,
                                             const SweptPair::Snapshot& inputNow, const SweptPair::Snapshot& outputNow) noexcept;

    /** The smoothed settings as factors. */
    struct Gains
    {
        float input, volume, output, mixFraction;
    };
    static bool isWetMix (float smoothedMix) noexcept { return smoothedMix > 0.005f; }
    static bool isWet (const Smoothed& smoothed) noexcept { return isWetMix (smoothed.mix); }
    Gains gainsFor (const Smoothed& smoothed) noexcept;

    /** What both samples of a frame share: the shape's gain and the edge fade at its position. */
    struct FrameShape
    {
        float shape, edge;
    };
    FrameShape frameShapeAt (int slot, bool followsRefresh, int slicePosition, int sliceLength, int refreshCounter, int refreshLength) const noexcept;
    static float shapeSample (float sample, const Gains& gains, const FrameShape& frame) noexcept;
    /** The chunk loop's frames start .. start + count while only the mix smoother
        moves: it alone steps, the other gains rest at `resting`. */
    void mixAlone (const ChainChunk& chunk, int start, int count, const float* progressAt, const SweptPair::Snapshot& mixNow,
                   const Gains& resting, const FrameShape* frames) noexcept;
    static constexpr int framesAtOnce = 64;

    SweptPair vol { -60.1f };
    Setting shape { 0.0f };

    FadeHandler fadeHandler;
    LinearSmoother mixSmoother, volSmoother, inputSmoother, outputSmoother;
    std::atomic<bool> resetRequested { false };

    juce::AudioFormatManager formatManager;
    std::array<juce::AudioBuffer<float>, numShapes> shapes;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
    CachedDecibelGain volumeGain;
};
} // namespace tamborel
