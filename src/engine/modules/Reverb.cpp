#include "Reverb.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
#endif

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
    // The length lies in 1 .. capacity - 1 and the write index in 0 .. capacity - 1.
    const auto readIndex = writeIndex - length;
    const auto delayed = length >= 2 ? line[(size_t) (readIndex < 0 ? readIndex + capacity : readIndex)] : input;
    line[(size_t) writeIndex] = finiteOrZero (input);
    writeIndex = writeIndex + 1 == capacity ? 0 : writeIndex + 1;
    return delayed;
}

// ---------------------------------------------------------------------------

ReverbModule::ReverbModule()
    : memory (std::make_unique<float[]> ((size_t) (2 * combsPerBank * combCapacity + 2 * allPassesPerBank * allPassCapacity)))
{
    auto* next = memory.get();
    for (size_t i = 0; i < (size_t) numLines; ++i)
    {
        banks.buffer[i] = next;
        next += i < (size_t) numCombs ? combCapacity : allPassCapacity;
    }
    banks.length.fill (1);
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
    banks.feedback = roomSize * 0.28f + 0.7f;
    banks.damping1 = damping * 0.4f;
    banks.damping2 = 1.0f - banks.damping1;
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
            banks.length[(size_t) (bank * combsPerBank + i)] = scaledLength (combTunings[(size_t) i] + bank * stereoSpread, scale, combCapacity);
        for (int i = 0; i < allPassesPerBank; ++i)
            banks.length[(size_t) (numCombs + bank * allPassesPerBank + i)] = scaledLength (allPassTunings[(size_t) i] + bank * stereoSpread, scale, allPassCapacity);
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
    for (size_t i = 0; i < (size_t) numLines; ++i)
        std::fill (banks.buffer[i], banks.buffer[i] + banks.length[i], 0.0f);
    banks.combStore.fill (0.0f);
    banks.index.fill (0);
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
    refreshTargets (0.0f, settingsNow());
    targetCountdown = sweepTargetInterval;
    settled = false;
    roomSmoother.snapTo (roomSize);
    dampingSmoother.snapTo (damping);
    preDelaySmoother.snapTo (preDelayTarget);
}

ReverbModule::SettingsNow ReverbModule::settingsNow() const noexcept
{
    const auto sweeps = [] (const SweptPair& pair) { return std::abs (pair.getRange() - pair.get()) >= 0.001f; };
    return { input.snapshot(),
             mix.snapshot(),
             output.snapshot(),
             tail.snapshot(),
             preDelay.snapshot(),
             diffuse.snapshot(),
             sweeps (tail) || sweeps (preDelay) || sweeps (diffuse),
             dryGain.load (std::memory_order_relaxed) };
}

void ReverbModule::refreshTargets (float p, const SettingsNow& now) noexcept
{
    roomTarget = clampUnit (now.tail.at (p) / 10.0f);
    dampingTarget = clampUnit ((100.0f - now.diffuse.at (p)) / 100.0f);
    preDelayTarget = limitTo (2.5f * now.preDelay.at (p), 0.0f, 250.0f);
}

/** The banks run over a stretch of calls. Every line moves on by one sample
    per call, so until the first of them wraps they all stand at their start
    plus the same count: the lines are then read and written at one shared
    offset, without a position or wrap check per line. */
class ReverbModule::BankRun
{
public:
    explicit BankRun (Banks& owner) noexcept : banks (owner) { takeCombSettings(); }

    /** The feedback and damping again, after they moved. */
    void takeCombSettings() noexcept
    {
        feedback = banks.feedback;
        damping1 = banks.damping1;
        damping2 = banks.damping2;
    }

    /** One call: both banks fed with v; the left and right banks' outputs. */
    void run (float v, float& left, float& right) noexcept
    {
        if (step == runLength)
            rebase();
        const auto n = step++;

        std::array<float, numCombs> outs;
        runCombs (n, v, outs);
        left = runAllPasses (n, numCombs, sumOf (outs, 0));
        right = runAllPasses (n, numCombs + allPassesPerBank, sumOf (outs, combsPerBank));
    }

    /** Calls the lines take before the first of them wraps (at least one). */
    int callsBeforeWrap() noexcept
    {
        if (step == runLength)
            rebase();
        return runLength - step;
    }

    /** The combs alone for the call `ahead` calls on (within callsBeforeWrap):
        each bank's summed output, for runAllPassesAhead to finish. The combs
        never hear the all-passes, so a stretch of calls may run its combs
        first and its all-passes after. */
    void runCombsAhead (int ahead, float v, float& leftSum, float& rightSum) noexcept
    {
        std::array<float, numCombs> outs;
        runCombs (step + ahead, v, outs);
        leftSum = sumOf (outs, 0);
        rightSum = sumOf (outs, combsPerBank);
    }

    void runAllPassesAhead (int ahead, float leftSum, float rightSum, float& left, float& right) noexcept
    {
        left = runAllPasses (step + ahead, numCombs, leftSum);
        right = runAllPasses (step + ahead, numCombs + allPassesPerBank, rightSum);
    }

    /** Moves on past calls run ahead. */
    void advance (int calls) noexcept { step += calls; }

    /** Hands the positions back to the banks. */
    void finish() noexcept { moveOn(); }

private:
    // The combs' outputs added in the order of the combs, as one running sum.
    static float sumOf (const std::array<float, numCombs>& outs, int first) noexcept
    {
        float sum = 0.0f;
        for (int i = first; i < first + combsPerBank; ++i)
            sum += outs[(size_t) i];
        return sum;
    }

    void runCombs (int n, float v, std::array<float, numCombs>& outs) noexcept
    {
        // All lines are read first and written last: a write through a float
        // pointer could otherwise be taken to change the memories.
        std::array<float, numCombs> written;
#if defined(__SSE2__) || defined(_M_X64)
        const auto absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
        const auto tiny = _mm_set1_ps (flushBelow);
        const auto flushedLanes = [&] (__m128 lanes) { return _mm_andnot_ps (_mm_cmplt_ps (_mm_and_ps (lanes, absMask), tiny), lanes); };
        const auto d1 = _mm_set1_ps (damping1), d2 = _mm_set1_ps (damping2), fb = _mm_set1_ps (feedback), input = _mm_set1_ps (v);
        for (size_t i = 0; i < (size_t) numCombs; i += 4)
        {
            const auto out = flushedLanes (_mm_setr_ps (at[i][n], at[i + 1][n], at[i + 2][n], at[i + 3][n]));
            const auto store = flushedLanes (_mm_add_ps (_mm_mul_ps (out, d2), _mm_mul_ps (_mm_loadu_ps (banks.combStore.data() + i), d1)));
            _mm_storeu_ps (outs.data() + i, out);
            _mm_storeu_ps (banks.combStore.data() + i, store);
            _mm_storeu_ps (written.data() + i, _mm_add_ps (_mm_mul_ps (store, fb), input));
        }
#else
        for (size_t i = 0; i < (size_t) numCombs; ++i)
        {
            const auto out = flushed (at[i][n]);
            auto& store = banks.combStore[i];
            store = flushed (out * damping2 + store * damping1);
            outs[i] = out;
            written[i] = store * feedback + v;
        }
#endif
        for (size_t i = 0; i < (size_t) numCombs; ++i)
            at[i][n] = written[i];
    }

    float runAllPasses (int n, int first, float sum) noexcept
    {
        for (int i = first; i < first + allPassesPerBank; ++i)
        {
            auto& slot = at[(size_t) i][n];
            const auto buffered = flushed (slot);
            const auto out = buffered - sum;
            slot = buffered * allPassFeedback + sum;
            sum = out;
        }
        return sum;
    }

    void moveOn() noexcept
    {
        for (size_t i = 0; i < (size_t) numLines; ++i)
        {
            auto& index = banks.index[i];
            index += step;
            if (index >= banks.length[i])
                index -= banks.length[i];
        }
        runLength -= step;
        step = 0;
    }

    void rebase() noexcept
    {
        moveOn();
        runLength = std::numeric_limits<int>::max();
        for (size_t i = 0; i < (size_t) numLines; ++i)
        {
            at[i] = banks.buffer[i] + banks.index[i];
            runLength = std::min (runLength, banks.length[i] - banks.index[i]);
        }
    }

    Banks& banks;
    std::array<float*, numLines> at {};
    int step = 0, runLength = 0;
    float feedback = 0.0f, damping1 = 0.0f, damping2 = 1.0f;
};

float ReverbModule::process (float sample, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    BankRun run (banks);
    const auto out = reverbCall (sample, channel, p, settingsNow(), run);
    run.finish();
    return out;
}

void ReverbModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto now = settingsNow();
    BankRun run (banks);
    runInStretches (chunk, progressAt, now, run);
    run.finish();
}

// reverbCall's work for every call of the chunk, in stretches of calls that run
// their combs first and their all-passes after, so that neither waits on the
// other: the combs never hear the all-passes. Each wet call takes its
// settings' pass before its combs run (it may move the combs' feedback and
// damping, the pre-delay and the wet level for the calls after it); a call the
// mix leaves dry runs none of them, as in reverbCall.
void ReverbModule::runInStretches (const ChainChunk& chunk, const float* progressAt, const SettingsNow& now, BankRun& run) noexcept
{
    constexpr int stretch = 64;
    struct Call
    {
        float x, mix, leftSum, rightSum, ownWetGain, otherWetGain;
        int offset; // within the stretch's lines; -1 for a dry call
    };
    std::array<Call, stretch> calls;

    const auto numChannels = chunk.numChannels;
    const auto total = chunk.length * numChannels;
    for (int first = 0; first < total;)
    {
        // The combs first, until the stretch is full or a line is about to wrap.
        const auto room = run.callsBeforeWrap();
        int count = 0, offset = 0;
        for (; count < stretch && first + count < total && offset < room; ++count)
        {
            const auto call = first + count;
            const auto p = progressAt[call / numChannels];
            auto& c = calls[(size_t) count];
            c.x = chunk.channel (call % numChannels)[call / numChannels] * inputGain (now.input.at (p));
            c.mix = now.mix.at (p);
            c.offset = -1;
            if (std::abs (c.mix) < 0.001f)
                continue;
            followSettings (p, now, run);
            c.ownWetGain = wetGain1;
            c.otherWetGain = wetGain2;
            c.offset = offset++;
            run.runCombsAhead (c.offset, finiteOrZero (preDelayLine.process (c.x)) * combGain, c.leftSum, c.rightSum);
        }

        for (int j = 0; j < count; ++j)
        {
            const auto call = first + j;
            const auto channel = call % numChannels;
            const auto& c = calls[(size_t) j];
            auto out = c.x;
            if (c.offset >= 0)
            {
                float left = 0.0f, right = 0.0f;
                run.runAllPassesAhead (c.offset, c.leftSum, c.rightSum, left, right);
                const auto own = channel == 0 ? left : right;
                const auto other = channel == 0 ? right : left;
                const auto fraction = c.mix / 100.0f;
                out = c.x * (1.0f - fraction) + fraction * (now.dryGain * c.x + c.ownWetGain * own + c.otherWetGain * other);
            }
            chunk.channel (channel)[call / numChannels] = out * outputGain (now.output.at (progressAt[call / numChannels]));
        }
        run.advance (offset);
        first += count;
    }
}

// New settings take effect at once; ranges move the targets every few calls,
// and the smoothers ramp between them so a sweep never steps.
void ReverbModule::followSettings (float p, const SettingsNow& now, BankRun& run) noexcept
{
    // Settled: the full pass below would change nothing.
    if (settled && ! now.rangesSweep && ! needsUpdate.load (std::memory_order_relaxed))
        return;

    bool targetsDue = needsUpdate.load (std::memory_order_relaxed) && needsUpdate.exchange (false, std::memory_order_acquire);
    if (! targetsDue && now.rangesSweep && --targetCountdown <= 0)
        targetsDue = true;
    if (targetsDue)
    {
        refreshTargets (p, now);
        targetCountdown = sweepTargetInterval;
    }

    roomSmoother.setTargetValue (roomTarget);
    dampingSmoother.setTargetValue (dampingTarget);
    preDelaySmoother.setTargetValue (preDelayTarget);
    const auto smoothedRoom = roomSmoother.getNextValue();
    const auto smoothedDamping = dampingSmoother.getNextValue();
    const auto smoothedPreDelay = preDelaySmoother.getNextValue();

    const auto updated = std::abs (roomSize - smoothedRoom) > 0.001f || std::abs (damping - smoothedDamping) > 0.001f;
    if (updated)
    {
        roomSize = smoothedRoom;
        damping = smoothedDamping;
        _update();
        run.takeCombSettings();
    }

    // The pre-delay counts calls: with two channels a request spans half as many frames.
    const auto requested = smoothedPreDelay * sampleRate / 1000.0f;
    const auto calls = requested >= 2.0f ? (int) juce::jmin (requested, (float) (PreDelayLine::capacity - 1)) : 1;
    if (calls != lastPreDelayRequest)
    {
        lastPreDelayRequest = calls;
        preDelayLine.setLength (calls);
    }

    settled = ! (roomSmoother.isRamping() || dampingSmoother.isRamping() || preDelaySmoother.isRamping()) && ! updated;
}

float ReverbModule::reverbCall (float sample, int channel, float p, const SettingsNow& now, BankRun& run) noexcept
{
    const auto x = sample * inputGain (now.input.at (p));

    const auto m = now.mix.at (p);
    if (std::abs (m) < 0.001f)
        return x * outputGain (now.output.at (p));

    followSettings (p, now, run);
    const auto v = finiteOrZero (preDelayLine.process (x)) * combGain;

    float left = 0.0f, right = 0.0f;
    run.run (v, left, right);

    const auto own = channel == 0 ? left : right;
    const auto other = channel == 0 ? right : left;
    const auto fraction = m / 100.0f;
    const auto out = x * (1.0f - fraction) + fraction * (now.dryGain * x + wetGain1 * own + wetGain2 * other);
    return out * outputGain (now.output.at (p));
}
} // namespace tamborel
