#pragma once

#include "../LinearDelayLine.h"
#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>

namespace tamborel
{
/** The 10 Hz second-order Butterworth high-pass that keeps the delayed copy free
    of DC: b0 b1 b2 a0 a1 a2 from the bilinear transform.

    Designed and run in double precision: at 192 kHz its poles sit so close to
    DC that single-precision coefficients round 1 + a1 + a2 to zero, a pole on
    the unit circle that lets the filter's memory wander. */
struct SpreadHighPass
{
    static std::array<double, 6> design (double sampleRate) noexcept;

    void setSampleRate (double sampleRate) noexcept;
    void reset() noexcept { state1 = state2 = 0.0; }
    float process (float input) noexcept;

    /** Magnitude response, for tests. */
    double magnitudeAt (double frequency, double sampleRate) const noexcept;

    std::array<double, 6> coefficients { 1.0, 0.0, 0.0, 1.0, 0.0, 0.0 };
    double state1 = 0.0, state2 = 0.0;
};

/** The copy's delay in samples for a smoothed width (%), within a line's longest delay. */
float spreadDelay (float smoothedWidth, float sampleRate, int maximumDelay) noexcept;

/** Stereo widener: adds a short, delayed copy of the channels' average to
    the even channels and subtracts it from the odd ones. */
class SpreaderModule : public ModuleBase
{
public:
    void setWidth (float v) noexcept { width.set (v); }
    void setWidthRange (float v) noexcept { width.setRange (v); }

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, gains once per frame;
        every channel's call still steps the shared smoothers and line, as in process(). */
    void processChunk (const ChainChunk& chunk) noexcept;

    const SweptPair& getWidth() const noexcept { return width; }
    float getSmoothedWidth() const noexcept { return widthSmoother.getCurrentValue(); }
    float getSmoothedMix() const noexcept { return mixSmoother.getCurrentValue(); }
    int getMaximumDelay() const noexcept { return delayLine.getMaximumDelayInSamples(); }


private:
    /** The settings as they stand, read once for a chunk (or a single call). */
    struct SettingsNow
    {
        SweptPair::Snapshot input, mix, output, width;
    };

    /** What one frame's channels share. */
    struct Frame
    {
        float inputGain, outputGain, width, mixPercent;
    };

    SettingsNow settingsNow() const noexcept { return { input.snapshot(), mix.snapshot(), output.snapshot(), width.snapshot() }; }
    Frame frameAt (float p, const SettingsNow& now) noexcept;
    float spreadSample (float x, int channel, const Frame& frame) noexcept;

    SweptPair width { 100.0f };

    int channelCount = 2;
    LinearSmoother widthSmoother, mixSmoother;
    LinearDelayLine delayLine;
    SpreadHighPass highPass;
    std::array<float, 2> lastInput { 0.0f, 0.0f };
    std::array<int, 2> lastInputHeld { 0, 0 };
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
