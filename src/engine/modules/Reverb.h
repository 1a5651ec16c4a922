#pragma once

#include "../ModuleKit.h"
#include "../SettingCache.h"

#include <array>
#include <memory>

namespace tamborel
{
/** The reverb's pre-delay: a fixed circular line that always takes the input,
    read a chosen number of calls behind the write point. A length below 2
    passes the input straight through. Changing the length moves only the read
    point, so a gliding pre-delay reads recent audio, never stale memory. */
class PreDelayLine
{
public:
    static constexpr int capacity = 48001; // 250 ms of calls at 192 kHz, plus the write slot

    PreDelayLine();

    /** Lengths are limited to capacity - 1. */
    void setLength (int calls) noexcept;
    int getLength() const noexcept { return length; }
    void clear() noexcept;
    float process (float input) noexcept;

private:
    std::unique_ptr<float[]> line;
    int length = 1, writeIndex = 0;
};

/** Comb and all-pass reverb with pre-delay: two banks of eight parallel
    damped combs, each followed by four serial all-passes.

    The banks and the pre-delay line are sized once, at construction, for the
    highest supported rate (192 kHz), so the tuning scales with any rate up to
    it and nothing is allocated when the reverb is prepared or reset. */
class ReverbModule : public ModuleBase
{
public:
    static constexpr int combsPerBank = 8;
    static constexpr int allPassesPerBank = 4;
    static constexpr float highestSampleRate = 192000.0f;
    static constexpr int combCapacity = 7168;      // longest comb (1640 at 44.1 kHz) at 192 kHz: 7140
    static constexpr int allPassCapacity = 2560;   // longest all-pass (579 at 44.1 kHz) at 192 kHz: 2520
    /** Calls between two recomputations of the targets while a range sweeps them. */
    static constexpr int sweepTargetInterval = 32;

    ReverbModule();

    // A stored setting changes only when it moves by more than 0.001, and asks
    // for new targets; the mix also sets the output levels.
    void setTail (float v) noexcept { storeIfMoved (tail, v, false); }
    void setTailRange (float v) noexcept { storeIfMoved (tail, v, true); }
    void setPreDelay (float v) noexcept { storeIfMoved (preDelay, v, false); }
    void setPreDelayRange (float v) noexcept { storeIfMoved (preDelay, v, true); }
    void setDiffuse (float v) noexcept { storeIfMoved (diffuse, v, false); }
    void setDiffuseRange (float v) noexcept { storeIfMoved (diffuse, v, true); }
    void setMix (float v) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset();
    float process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength);

    /** The chain's loop: settings read once per chunk, the banks' lines read and
        written at an offset they share until one wraps, and stretches of calls
        running their combs first and their all-passes after. Every channel's
        call runs both banks, as in process(). */
    void processChunk (const ChainChunk& chunk) noexcept;

    /** Applies the room size, damping and wet level to the combs and output levels. */
    void _update() noexcept;

    const SweptPair& getTail() const noexcept { return tail; }
    const SweptPair& getPreDelay() const noexcept { return preDelay; }
    const SweptPair& getDiffuse() const noexcept { return diffuse; }

    bool isUpdateRequested() const noexcept { return needsUpdate.load (std::memory_order_relaxed); }
    float getWetLevel() const noexcept { return wetLevel.load (std::memory_order_relaxed); }
    float getDryGain() const noexcept { return dryGain.load (std::memory_order_relaxed); }
    float getWetGain1() const noexcept { return wetGain1; }
    float getRoomSize() const noexcept { return roomSize; }
    float getDamping() const noexcept { return damping; }
    float getPreDelayMs() const noexcept { return preDelaySmoother.getCurrentValue(); }
    int getPreDelayLength() const noexcept { return preDelayLine.getLength(); }
    /** Bank 0 left, 1 right. */
    int getCombLength (int bank, int index) const noexcept { return banks.length[(size_t) (bank * combsPerBank + index)]; }
    float getCombFeedback (int, int) const noexcept { return banks.feedback; }
    float getCombDamping1 (int, int) const noexcept { return banks.damping1; }
    int getAllPassLength (int bank, int index) const noexcept { return banks.length[(size_t) (numCombs + bank * allPassesPerBank + index)]; }


private:
    static constexpr int numCombs = 2 * combsPerBank;       // left bank, then right bank
    static constexpr int numAllPasses = 2 * allPassesPerBank;
    static constexpr int numLines = numCombs + numAllPasses; // combs first, then all-passes

    /** Where the combs and all-passes stand: their lines and positions, the
        combs' damped memories, and what every comb shares. */
    struct Banks
    {
        std::array<float*, numLines> buffer {};
        std::array<int, numLines> length {}, index {};
        std::array<float, numCombs> combStore {};
        float feedback = 0.0f, damping1 = 0.0f, damping2 = 1.0f;
    };

    class BankRun;

    /** The settings as they stand, read once for a chunk (or a single call). */
    struct SettingsNow
    {
        SweptPair::Snapshot input, mix, output, tail, preDelay, diffuse;
        bool rangesSweep;
        float dryGain;
    };

    SettingsNow settingsNow() const noexcept;
    float reverbCall (float sample, int channel, float p, const SettingsNow& now, BankRun& run) noexcept;
    void followSettings (float p, const SettingsNow& now, BankRun& run) noexcept;
    void runInStretches (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now, BankRun& run) noexcept;

    void storeIfMoved (SweptPair& pair, float value, bool isRange) noexcept;
    void refreshTargets (float progress, const SettingsNow& now) noexcept;
    void clearMemory() noexcept;

    SweptPair tail { 2.0f };
    SweptPair preDelay { 0.0f };
    SweptPair diffuse { 70.0f };

    std::atomic<bool> needsUpdate { true };
    std::atomic<float> wetLevel { 1.0f / 3.0f };
    std::atomic<float> dryGain { 0.0f };

    float roomTarget = 0.2f, dampingTarget = 0.3f, preDelayTarget = 0.0f;
    int targetCountdown = 0;
    bool settled = false; // nothing moving: no new targets, the smoothers at rest
    float combGain = 0.015f;
    float roomSize = 0.5f, damping = 0.5f;
    float wetGain1 = 0.0f, wetGain2 = 0.0f;

    std::unique_ptr<float[]> memory;
    Banks banks;
    PreDelayLine preDelayLine;
    int lastPreDelayRequest = -1;

    LinearSmoother roomSmoother, dampingSmoother, preDelaySmoother;
    CachedDecibelGain inputGain, outputGain;
};
} // namespace tamborel
