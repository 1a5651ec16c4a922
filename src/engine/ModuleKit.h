#pragma once

// What every effect module shares: the hand-over of settings from the
// parameter thread, module progress, swept values, decibel gains and the
// linear smoother the modules ramp with.

#include "FastMath.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace tamborel
{
/** 10^(dB / 20) above -100 dB; exactly 0 at -100 dB and below, and for NaN. */
inline float decibelGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

inline float limitTo (float value, float lowest, float highest) noexcept
{
    return value < lowest ? lowest : (value > highest ? highest : value);
}

inline float clampUnit (float value) noexcept { return limitTo (value, 0.0f, 1.0f); }

/** A percentage as a fraction limited to 0..1; NaN counts as 0. */
inline float percentFraction (float percent) noexcept
{
    const auto fraction = percent * 0.01f;
    return fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
}

/** The sine of an oscillator's phase, then the phase advanced by one sample at
    this rate. The phase is kept in double so slow rates stay on pitch at high
    sample rates. */
inline void advanceOscillatorPhase (double& phase, double step) noexcept
{
    phase += step;
    if (phase >= juce::MathConstants<double>::twoPi)
        phase -= juce::MathConstants<double>::twoPi;
}

inline float sineThenAdvanceBy (double& phase, double step) noexcept
{
    const auto value = (float) oscillatorSine (phase);
    advanceOscillatorPhase (phase, step);
    return value;
}

/** The phase an oscillator advances by per sample at a rate, in radians. */
inline double phaseStep (float rateHz, float sampleRate) noexcept
{
    return juce::MathConstants<double>::twoPi * (double) rateHz / (double) sampleRate;
}

inline float sineThenAdvance (double& phase, float rateHz, float sampleRate) noexcept
{
    return sineThenAdvanceBy (phase, phaseStep (rateHz, sampleRate));
}

/** An oscillator's phase step, computed afresh only when its rate or the sample rate moves. */
class CachedPhaseStep
{
public:
    double operator() (float rateHz, float sampleRate) noexcept
    {
        if (! (rateHz == lastRate && sampleRate == lastSampleRate))
        {
            lastRate = rateHz;
            lastSampleRate = sampleRate;
            step = phaseStep (rateHz, sampleRate);
        }
        return step;
    }

private:
    float lastRate = std::numeric_limits<float>::quiet_NaN(), lastSampleRate = std::numeric_limits<float>::quiet_NaN();
    double step = 0.0;
};

/** value % length (length above 0), without a division while the value already
    lies in 0 .. length - 1, as ring positions nearly always do. */
inline int wrapIndex (int value, int length) noexcept
{
    return value >= 0 && value < length ? value : value % length;
}

/** (index + 1) % length, without a division but at the end of the ring. */
inline int nextIndex (int index, int length) noexcept
{
    return wrapIndex (index + 1, length);
}

/** The positions the chain hands every module with each sample. */
struct ChainPosition
{
    int slicePosition = 0;
    int sliceLength = 0;
    int refreshCounter = 0;
    int refreshLength = 0;
};

/** A stretch of the block that the chain runs each module over in turn: the
    samples of every channel the module runs on, each sample's positions, and
    each sample's progress through the slice and through the refresh period. */
struct ChainChunk
{
    static constexpr int maxLength = 256; // the engine never hands over a longer one

    float* const* samples = nullptr; // the block's channels
    int start = 0;                   // the chunk's first sample within the block
    int length = 0;
    int numChannels = 0;
    const ChainPosition* positions = nullptr;
    const float* sliceProgress = nullptr;   // Follow "Stutter"
    const float* refreshProgress = nullptr; // Follow "Refresh"
    const float* noProgress = nullptr;      // all zero

    float* channel (int c) const noexcept { return samples[c] + start; }

    /** Sample k of every channel through two gains in turn: a module's dry path. */
    void applyGains (int k, float first, float second) const noexcept
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto& x = channel (c)[k];
            x = x * first * second;
        }
    }

    /** Each sample's progress for a Follow choice: what moduleProgress gives, bit for bit. */
    const float* progressFor (int follow) const noexcept
    {
        return follow == 0 ? sliceProgress : (follow == 1 ? refreshProgress : noProgress);
    }
};

/** Progress through the slice (Follow "Stutter") or the refresh period (Follow "Refresh"), 0..1. */
inline float moduleProgress (int follow, int slicePosition, int sliceLength, int refreshCounter, int refreshLength) noexcept
{
    float progress = 0.0f;
    if (follow == 0)
        progress = sliceLength > 0 ? (float) slicePosition / (float) sliceLength : 0.0f;
    else if (follow == 1)
        progress = refreshLength > 0 ? (float) refreshCounter / (float) refreshLength : 0.0f;
    return clampUnit (progress);
}

/** A setting and its range companion, written by the parameter transfer on any
    thread and read by the audio thread; each value is handed over whole. */
class SweptPair
{
public:
    SweptPair (float initial = 0.0f) noexcept : value (initial), range (initial) {}

    void set (float newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    void setRange (float newValue) noexcept { range.store (newValue, std::memory_order_relaxed); }

    float get() const noexcept { return value.load (std::memory_order_relaxed); }
    float getRange() const noexcept { return range.load (std::memory_order_relaxed); }

    /** Whether the value moves with the progress: its companion differs by the threshold. */
    bool sweeps (float threshold = 0.001f) const noexcept { return ! (std::abs (getRange() - get()) < threshold); }

    /** The setting and its companion as they stand, for a chunk loop to sweep
        without reading them again for every sample. */
    struct Snapshot
    {
        float start, end;
        bool moves;

        /** What swept() gives at this progress, bit for bit. */
        float at (float progress) const noexcept { return moves ? start + (end - start) * progress : start; }
    };

    Snapshot snapshot (float threshold = 0.001f) const noexcept
    {
        const auto start = get();
        const auto end = getRange();
        return { start, end, ! (std::abs (end - start) < threshold) };
    }

    /** The value at this progress: the setting itself unless its companion differs by the threshold. */
    float swept (float progress, float threshold = 0.001f) const noexcept
    {
        const auto start = get();
        const auto end = getRange();
        return std::abs (end - start) < threshold ? start : start + (end - start) * progress;
    }

private:
    std::atomic<float> value, range;
};

/** A single setting without a companion (selectors), handed over whole. */
class Setting
{
public:
    Setting (float initial = 0.0f) noexcept : value (initial) {}
    void set (float newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }
    float get() const noexcept { return value.load (std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};

/** A linear ramp over a fixed number of steps to its latest target.

    Unlike the framework's smoother it ignores a new target that lies within
    float resolution of the current one, so a target re-sent on every call
    (a steady or sweeping setting) never restarts a finished ramp by a rounding
    difference. */
class LinearSmoother
{
public:
    void setRampLength (int steps) noexcept { rampLength = steps; }
    int getRampLength() const noexcept { return rampLength; }

    void setTargetValue (float newTarget) noexcept
    {
        if (isSameTarget (newTarget))
            return;

        target = newTarget;
        if (rampLength < 1)
        {
            current = target;
            remainingSteps = 0;
            return;
        }
        remainingSteps = rampLength;
        stepSize = (target - current) / (float) rampLength;
    }

    float getNextValue() noexcept
    {
        if (remainingSteps <= 0)
            return current;
        --remainingSteps;
        current = remainingSteps == 0 ? target : current + stepSize;
        return current;
    }

    void snapTo (float value) noexcept
    {
        current = target = value;
        remainingSteps = 0;
    }

    float getCurrentValue() const noexcept { return current; }
    float getTargetValue() const noexcept { return target; }
    bool isRamping() const noexcept { return remainingSteps > 0; }

private:
    bool isSameTarget (float newTarget) const noexcept
    {
        if (! std::isfinite (newTarget) || ! std::isfinite (target))
            return newTarget == target;
        const auto difference = std::abs (newTarget - target);
        return difference <= std::numeric_limits<float>::min()
               || difference <= std::max (std::abs (newTarget), std::abs (target)) * std::numeric_limits<float>::epsilon();
    }

    float current = 0.0f, target = 0.0f, stepSize = 0.0f;
    int remainingSteps = 0, rampLength = 0;
};

/** What every module holds: its Follow choice, input and output gains and mix,
    the sample rate and channel count it was prepared for. */
class ModuleBase
{
public:
    void setFollow (int newFollow) noexcept { follow.store (newFollow, std::memory_order_relaxed); }
    int getFollow() const noexcept { return follow.load (std::memory_order_relaxed); }

    void setMix (float v) noexcept { mix.set (limitTo (v, limits.mixLowest, limits.mixHighest)); }
    void setMixRange (float v) noexcept { mix.setRange (limitTo (v, limits.mixLowest, limits.mixHighest)); }
    void setInput (float v) noexcept { input.set (limitTo (v, limits.gainLowest, limits.gainHighest)); }
    void setInputRange (float v) noexcept { input.setRange (limitTo (v, limits.gainLowest, limits.gainHighest)); }
    void setOutput (float v) noexcept { output.set (limitTo (v, limits.gainLowest, limits.gainHighest)); }
    void setOutputRange (float v) noexcept { output.setRange (limitTo (v, limits.gainLowest, limits.gainHighest)); }

    const SweptPair& getMix() const noexcept { return mix; }
    const SweptPair& getInput() const noexcept { return input; }
    const SweptPair& getOutput() const noexcept { return output; }

    float getSampleRate() const noexcept { return sampleRate; }
    int getPreparedChannels() const noexcept { return preparedChannels; }
    int getPreparedBlockSize() const noexcept { return preparedBlockSize; }

protected:
    /** The ranges a module keeps its mix (%) and its input and output gains (dB)
        in as they are stored; unlimited unless the module narrows them. */
    struct StoredLimits
    {
        float mixLowest = std::numeric_limits<float>::lowest(), mixHighest = std::numeric_limits<float>::max();
        float gainLowest = std::numeric_limits<float>::lowest(), gainHighest = std::numeric_limits<float>::max();
    };

    static constexpr StoredLimits percentMixAndGainsWithin (float gainLowest, float gainHighest) noexcept
    {
        return { 0.0f, 100.0f, gainLowest, gainHighest };
    }

    // Spelled out: clang does not take the nested struct's member initialisers
    // for a defaulted constructor while this class is still being defined.
    ModuleBase() noexcept : limits (StoredLimits {}) {}
    explicit ModuleBase (StoredLimits storedLimits) noexcept : limits (storedLimits) {}

    void storeSpec (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = (float) spec.sampleRate;
        preparedChannels = (int) spec.numChannels;
        preparedBlockSize = (int) spec.maximumBlockSize;
    }

    float progress (int slicePosition, int sliceLength, int refreshCounter, int refreshLength) const noexcept
    {
        return moduleProgress (getFollow(), slicePosition, sliceLength, refreshCounter, refreshLength);
    }

    const StoredLimits limits;
    std::atomic<int> follow { 0 };
    SweptPair mix, input, output;
    float sampleRate = 44100.0f;
    int preparedChannels = 0;
    int preparedBlockSize = 0;
};
} // namespace tamborel
