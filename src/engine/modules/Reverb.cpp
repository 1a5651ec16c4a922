#include "Reverb.h"

namespace tamborel
{
namespace
{
    // Tunings in samples at 44.1 kHz; the right bank is the left one plus 23.
    constexpr std::array<int, ReverbModule::combsPerBank> combTunings { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
    constexpr std::array<int, ReverbModule::allPassesPerBank> allPassTunings { 556, 441, 341, 225 };
    constexpr int stereoSpread = 23;

    constexpr float allPassFeedback = 0.5f;
    constexpr float flushBelow = 1.0e-37f;

    float flushed (float value) noexcept { return std::abs (value) < flushBelow ? 0.0f : value; }

    int scaledLength (int tuning, float scale, int capacity) noexcept
    {
        const auto length = juce::jmin ((int) ((float) tuning * scale), capacity);
        return length < 2 ? 1 : length;
    }
} // namespace

PreDelayLine::PreDelayLine() : line (std::make_unique<float[]> ((size_t) capacity)) {}

void PreDelayLine::setLength (int calls) noexcept
{
    length = juce::jlimit (1, capacity - 1, calls);
}

void PreDelayLine::clear() noexcept
{
    std::fill (line.get(), line.get() + capacity, 0.0f);
    writeIndex = 0;
}

float PreDelayLine::process (float input) noexcept
{
    const auto delayed = length >= 2 ? line[(size_t) ((writeIndex - length + capacity) % capacity)] : input;
    line[(size_t) writeIndex] = finiteOrZero (input);
    writeIndex = (writeIndex + 1) % capacity;
    return delayed;
}

// ---------------------------------------------------------------------------

ReverbModule::ReverbModule()
    : memory (std::make_unique<float[]> ((size_t) (2 * combsPerBank * combCapacity + 2 * allPassesPerBank * allPassCapacity)))
{
    auto* next = memory.get();
    for (auto& comb : combs)
    {
        comb.buffer = next;
        next += combCapacity;
    }
    for (auto& allPass : allPasses)
    {
        allPass.buffer = next;
        next += allPassCapacity;
    }
}

void ReverbModule::storeIfMoved (SweptPair& pair, float value, bool isRange) noexcept
{
    const auto stored = isRange ? pair.getRange() : pair.get();
    if (! (std::abs (value - stored) > 0.001f))
        return;
    if (isRange)
        pair.setRange (value);
    else
        pair.set (value);
    needsUpdate.store (true, std::memory_order_release);
}

void ReverbModule::setMix (float v) noexcept
{
    if (! (std::abs (v - mix.get()) > 0.001f))
        return;
    mix.set (v);
    wetLevel.store (v * 0.01f / 3.0f, std::memory_order_relaxed);
    dryGain.store ((100.0f - v) * 0.01f * 0.5f, std::memory_order_relaxed);
}

void ReverbModule::_update() noexcept
{
    wetGain1 = wetLevel.load (std::memory_order_relaxed);
    wetGain2 = 0.0f;
    combGain = 0.015f;
    const auto feedback = roomSize * 0.28f + 0.7f;
    const auto damping1 = damping * 0.4f;
    for (auto& comb : combs)
    {
        comb.feedback = feedback;
        comb.damping1 = damping1;
        comb.damping2 = 1.0f - damping1;
    }
}

// ---------------------------------------------------------------------------

void ReverbModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    roomSmoother.setRampLength ((int) std::floor (0.1f * sampleRate));
    dampingSmoother.setRampLength ((int) std::floor (0.1f * sampleRate));
    preDelaySmoother.setRampLength ((int) std::floor (0.15f * sampleRate));

    const auto scale = sampleRate / 44100.0f;
    for (int bank = 0; bank < 2; ++bank)
    {
        for (int i = 0; i < combsPerBank; ++i)
            combs[(size_t) (bank * combsPerBank + i)].length = scaledLength (combTunings[(size_t) i] + bank * stereoSpread, scale, combCapacity);
        for (int i = 0; i < allPassesPerBank; ++i)
            allPasses[(size_t) (bank * allPassesPerBank + i)].length = scaledLength (allPassTunings[(size_t) i] + bank * stereoSpread, scale, allPassCapacity);
    }

    // The output levels stay as the mix last set them, so a new preparation
    // (a rate change, a host reset) leaves the balance as the user hears it.
    roomSize = 0.5f;
    damping = 0.5f;
    _update();
    reset();
}

void ReverbModule::clearMemory() noexcept
{
    for (auto& comb : combs)
    {
        std::fill (comb.buffer, comb.buffer + comb.length, 0.0f);
        comb.store = 0.0f;
        comb.index = 0;
    }
    for (auto& allPass : allPasses)
    {
        std::fill (allPass.buffer, allPass.buffer + allPass.length, 0.0f);
        allPass.index = 0;
    }
    preDelayLine.clear();
    preDelayLine.setLength (1);
    lastPreDelayRequest = -1;
}

void ReverbModule::reset()
{
    clearMemory();

    // Room size and damping glide from what the combs hold to the settings; the
    // pre-delay starts at its setting, since a gliding pre-delay is heard as a
    // pitch bend. A pending request for new targets stays for the next call: a
    // setter may store its change while these reads run, and a cleared request
    // would lose that change until the next one.
    refreshTargets (0.0f);
    targetCountdown = sweepTargetInterval;
    roomSmoother.snapTo (roomSize);
    dampingSmoother.snapTo (damping);
    preDelaySmoother.snapTo (preDelayTarget);
}

bool ReverbModule::rangesSweep() const noexcept
{
    const auto sweeps = [] (const SweptPair& pair) { return std::abs (pair.getRange() - pair.get()) >= 0.001f; };
    return sweeps (tail) || sweeps (preDelay) || sweeps (diffuse);
}

void ReverbModule::refreshTargets (float p) noexcept
{
    roomTarget = clampUnit (tail.swept (p) / 10.0f);
    dampingTarget = clampUnit ((100.0f - diffuse.swept (p)) / 100.0f);
    preDelayTarget = limitTo (2.5f * preDelay.swept (p), 0.0f, 250.0f);
}

float ReverbModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto recompute = ! caching;
    const auto x = sample * inputGain (input.swept (p), recompute);

    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return x * outputGain (output.swept (p), recompute);

    // New settings take effect at once; ranges move the targets every few calls,
    // and the smoothers ramp between them so a sweep never steps.
    bool targetsDue = needsUpdate.load (std::memory_order_relaxed) && needsUpdate.exchange (false, std::memory_order_acquire);
    if (! targetsDue && rangesSweep() && --targetCountdown <= 0)
        targetsDue = true;
    if (targetsDue)
    {
        refreshTargets (p);
        targetCountdown = sweepTargetInterval;
    }

    roomSmoother.setTargetValue (roomTarget);
    dampingSmoother.setTargetValue (dampingTarget);
    preDelaySmoother.setTargetValue (preDelayTarget);
    const auto smoothedRoom = roomSmoother.getNextValue();
    const auto smoothedDamping = dampingSmoother.getNextValue();
    const auto smoothedPreDelay = preDelaySmoother.getNextValue();

    if (std::abs (roomSize - smoothedRoom) > 0.001f || std::abs (damping - smoothedDamping) > 0.001f)
    {
        roomSize = smoothedRoom;
        damping = smoothedDamping;
        _update();
    }

    // The pre-delay counts calls: with two channels a request spans half as many frames.
    const auto requested = smoothedPreDelay * sampleRate / 1000.0f;
    const auto calls = requested >= 2.0f ? (int) juce::jmin (requested, (float) (PreDelayLine::capacity - 1)) : 1;
    if (calls != lastPreDelayRequest)
    {
        lastPreDelayRequest = calls;
        preDelayLine.setLength (calls);
    }
    const auto v = finiteOrZero (preDelayLine.process (x)) * combGain;

    float banks[2] = { 0.0f, 0.0f };
    for (int bank = 0; bank < 2; ++bank)
    {
        float sum = 0.0f;
        for (int i = 0; i < combsPerBank; ++i)
        {
            auto& comb = combs[(size_t) (bank * combsPerBank + i)];
            const auto out = flushed (comb.buffer[comb.index]);
            comb.store = flushed (out * comb.damping2 + comb.store * comb.damping1);
            comb.buffer[comb.index] = comb.store * comb.feedback + v;
            if (++comb.index >= comb.length)
                comb.index = 0;
            sum += out;
        }
        for (int i = 0; i < allPassesPerBank; ++i)
        {
            auto& allPass = allPasses[(size_t) (bank * allPassesPerBank + i)];
            const auto buffered = flushed (allPass.buffer[allPass.index]);
            const auto out = buffered - sum;
            allPass.buffer[allPass.index] = buffered * allPassFeedback + sum;
            if (++allPass.index >= allPass.length)
                allPass.index = 0;
            sum = out;
        }
        banks[bank] = sum;
    }

    const auto own = channel == 0 ? banks[0] : banks[1];
    const auto other = channel == 0 ? banks[1] : banks[0];
    const auto fraction = m / 100.0f;
    const auto out = x * (1.0f - fraction)
                     + fraction * (dryGain.load (std::memory_order_relaxed) * x + wetGain1 * own + wetGain2 * other);
    return out * outputGain (output.swept (p), recompute);
}
} // namespace tamborel
