#pragma once

#include "../FilterDesign.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
enum class FilterKind
{
    lowPass,
    highPass
};

/** Design of one of the four sections for a slope index 0..4: section 0 carries
    the user Q, later second-order sections Q 0.707, unused ones are all-pass at
    the cutoff (so the phase still turns there). First-order sections come as
    biquads, so a slope change never changes a section's order. */
BiquadDesign slopeSectionDesign (FilterKind kind, int section, int slope, double sampleRate, float frequency, float q) noexcept;

/** Soft saturation of the filtered signal: untouched up to 0.667, then
    1.5|y| - 0.5|y|^3 (which folds back past |y| = 1), held at its value at
    |y| = 2 beyond that so that a ringing resonance cannot grow without bound. */
float shapeFilterOutput (float y) noexcept;

/** One biquad section in direct form I. Its memory is the signal itself (the
    last two inputs and outputs), so a new design takes over from a consistent
    history: a slope change that turns a section from all-pass into a low-pass,
    or from second into first order, neither resets the section nor clicks,
    where a transposed form's internal state, built for the old design, rings
    out as a click. Designs are assigned in place and never allocate. */
class SignalHistoryBiquad
{
public:
    /** Takes a design (b0 b1 b2 a0 a1 a2), normalised by a0. */
    void setDesign (const BiquadDesign& design) noexcept;
    /** The normalised design (a0 = 1). */
    BiquadDesign getDesign() const noexcept { return coefficients; }

    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0f; }

    float processSample (float x) noexcept
    {
        const auto y = coefficients[0] * x + coefficients[1] * x1 + coefficients[2] * x2 - coefficients[4] * y1 - coefficients[5] * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** Magnitude response at a frequency, for tests. */
    double magnitudeAt (double frequency, double sampleRate) const noexcept;

private:
    BiquadDesign coefficients = passThroughDesign();
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};

/** The low-pass and high-pass modules: four sections per channel pair
    (chain A for even channels, chain B for odd), cutoff and Q ramped over 10 ms. */
class SlopedFilterModule : public ModuleBase
{
public:
    SlopedFilterModule (FilterKind filterKind, float defaultFrequency) noexcept;

    void setFreq (float v) noexcept { freq.set (limitTo (v, 20.0f, 20000.0f)); }
    void setFreqRange (float v) noexcept { freq.setRange (limitTo (v, 20.0f, 20000.0f)); }
    void setQ (float v) noexcept { q.set (limitTo (v, 0.1f, 18.0f)); }
    void setQRange (float v) noexcept { q.setRange (limitTo (v, 0.1f, 18.0f)); }
    /** Takes effect at the next rebuild of the sections (a cutoff or Q move, or a reset). */
    void setSlope (float v) noexcept { slope.set (limitTo (v, 0.0f, 4.0f)); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk; while the cutoff and Q
        stand still, every channel of a frame in one pass over copies of the
        sections kept in registers. */
    void processChunk (const ChainChunk& chunk) noexcept;

    using Chain = std::array<SignalHistoryBiquad, 4>;

    /** Designs the four sections for a cutoff already below Nyquist; the sections keep their memory. */
    void _configureFilterChain (Chain& chain, float frequency, float q, int slopeIndex) noexcept;

    const SweptPair& getFreq() const noexcept { return freq; }
    const SweptPair& getQ() const noexcept { return q; }
    float getSlope() const noexcept { return slope.get(); }
    const Chain& getChain (int channel) const noexcept { return chains[(size_t) (channel & 1)]; }
    float getConfiguredFrequency() const noexcept { return configuredFrequency; }
    float getConfiguredQ() const noexcept { return configuredQ; }

    /** Combined magnitude of a channel's chain at a frequency. */
    double chainMagnitudeAt (int channel, double frequency) const noexcept;

private:
    /** What the channels of one frame share. */
    struct Frame
    {
        float inputGain, mix, outputGain;
    };

    void configureBothChains (float frequency, float q) noexcept;
    /** One step of the cutoff and Q ramps towards these targets, rebuilding the
        sections when the ramps have moved far enough; taken once per channel sample. */
    void stepRampsTowards (float frequencyTarget, float qTarget) noexcept;
    /** Whether stepping the ramps towards these targets would change nothing at all. */
    bool rampsRestAt (float frequencyTarget, float qTarget) const noexcept;
    static float filterSample (float x, Chain& chain, const Frame& frame) noexcept;
    /** A filtered sample shaped and mixed with the dry one. */
    static float finishSample (float x, float y, const Frame& frame) noexcept;
    /** The steady loop for one or two channels, section by section over the
        chunk; false (with nothing changed) where the frame-by-frame loop must
        run instead: a frame with the mix off, or a sample that turns non-finite. */
    bool runSectionBySection (const ChainChunk& chunk, const float* progressAt, SweptPair::Snapshot inputNow, SweptPair::Snapshot mixNow,
                              SweptPair::Snapshot outputNow) noexcept;

    const FilterKind kind;
    SweptPair freq;
    SweptPair q { 0.707f };
    Setting slope { 2.0f };

    std::array<Chain, 2> chains;
    LinearSmoother frequencySmoother, qSmoother;
    float configuredFrequency = 0.0f;
    float configuredQ = 0.0f;

    // dB settings turned into factors only when they move.
    CachedDecibelGain inputGain, outputGain;
};

/** Resonant low-pass filter of selectable slope. */
class LowPassModule : public SlopedFilterModule
{
public:
    LowPassModule() noexcept : SlopedFilterModule (FilterKind::lowPass, 8000.0f) {}
};
} // namespace tamborel
