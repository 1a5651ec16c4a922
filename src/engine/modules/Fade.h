#pragma once

#include "../FadeHandler.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** Progress reshaped by the fade curve: 0 linear, 1 quadratic, 2 S-curve (slow at both ends). */
float fadeCurveProgress (int curve, float progress) noexcept;

/** Moves the volume from one level to another across the slice or period. */
class FadeModule : public ModuleBase
{
public:
    FadeModule() noexcept : ModuleBase (percentMixAndGainsWithin (-24.0f, 24.0f)) {}

    void setVol (float v) noexcept { vol.set (limitTo (v, -60.1f, 0.0f)); }
    void setVolRange (float v) noexcept { vol.setRange (limitTo (v, -60.1f, 0.0f)); }
    void setCurve (float v) noexcept { curve.set (limitTo (v, 0.0f, 2.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    /** The fade keeps no running state. */
    void reset();
    /** Runs only while both the slice and the period have a length; otherwise the sample passes. */
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop (run only while every position is known): the curve
        and the gains once per frame, and not at all while nothing sweeps. */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getVol() const noexcept { return vol; }
    float getCurve() const noexcept { return curve.get(); }
    const FadeHandler& getFadeHandler() const noexcept { return fadeHandler; }

private:
    /** What both samples of a frame share. */
    struct Frame
    {
        float inputGain, mix, volumeGain, outputGain, edge;
        bool wet;
    };
    struct Snapshots
    {
        SweptPair::Snapshot input, mix, vol, output;

        bool move() const noexcept { return input.moves || mix.moves || vol.moves || output.moves; }
    };
    Snapshots snapshots() const noexcept { return { input.snapshot(), mix.snapshot(), vol.snapshot(), output.snapshot() }; }
    int curveIndex() const noexcept;
    /** The frame's settings at the (curved) progress; its edge is left for edgeAt. */
    Frame settingsAt (float p, const Snapshots& now) noexcept;
    float volumeGainAt (float sweptVol) noexcept;
    static bool isWetMix (float mixPercent) noexcept { return ! (std::abs (mixPercent) < 0.001f); }
    /** A frame's settings with another mix and the volume's gain, the other gains kept. */
    static Frame withMix (Frame frame, float volumeGainNow, float mixPercent) noexcept;
    float edgeAt (int followMode, const ChainPosition& position) const noexcept;
    static float fadeSample (float sample, const Frame& frame) noexcept;
    /** The chunk loop's frames start .. start + count while nothing sweeps. */
    void steadyStretch (const ChainChunk& chunk, int start, int count, const Frame& steady, int currentFollow) const noexcept;
    static constexpr int framesAtOnce = 64;

    SweptPair vol { -60.1f };
    Setting curve { 2.0f };
    FadeHandler fadeHandler;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
    CachedDecibelGain volumeGain;
};
} // namespace tamborel
