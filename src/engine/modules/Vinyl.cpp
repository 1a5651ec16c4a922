#include "Vinyl.h"

namespace tamborel
{
namespace
{
    float decayFor (float sampleRate) noexcept { return std::exp (-1.0f / (0.008f * sampleRate)); }

    // An envelope this small is silence; letting it decay on would only reach denormals.
    constexpr float envelopeFloor = 1.0e-20f;

    /** The next draws of juce::Random's generator from one seed: each step's
        seed comes straight from the first (a multiplier and an increment per
        distance), so no draw waits on the one before. */
    template <std::size_t count>
    class DrawsAhead
    {
    public:
        explicit DrawsAhead (juce::int64 seed) noexcept
        {
            for (std::size_t i = 0; i < count; ++i)
                seeds[i] = (jumps[i].multiplier * (juce::uint64) seed + jumps[i].increment) & mask;
        }

        /** What the generator's nextInt() gives as its (index + 1)th draw, as unsigned bits. */
        juce::uint32 bits (int index) const noexcept { return (juce::uint32) (seeds[(size_t) index] >> 16); }

        /** nextFloat(): [0, 1) from 32 bits. */
        float unitFloat (int index) const noexcept
        {
            const auto result = static_cast<float> (bits (index)) / (static_cast<float> (std::numeric_limits<juce::uint32>::max()) + 1.0f);
            return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
        }

        /** [0, 1) from 31 bits. */
        float fraction31 (int index) const noexcept { return (float) ((double) (bits (index) & 0x7fffffffu) / 2147483648.0); }

        juce::int64 seedAfter() const noexcept { return (juce::int64) seeds[count - 1]; }

    private:
        static constexpr juce::uint64 mask = 0xffffffffffffULL;

        struct Jump
        {
            juce::uint64 multiplier, increment;
        };
        static constexpr std::array<Jump, count> jumps = [] {
            std::array<Jump, count> result {};
            juce::uint64 multiplier = 1, increment = 0;
            for (auto& jump : result)
            {
                multiplier = (multiplier * 0x5deece66dULL) & mask;
                increment = (increment * 0x5deece66dULL + 11) & mask;
                jump = { multiplier, increment };
            }
            return result;
        }();

        std::array<juce::uint64, count> seeds;
    };
} // namespace

VinylModule::VinylModule()
{
    preparedChannels = 2;
    preparedBlockSize = 512;
    fades.prepare ((double) sampleRate);
    envelopeDecay = decayFor (sampleRate);
}

void VinylModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (! (spec.sampleRate > 0.0) || spec.maximumBlockSize == 0 || spec.numChannels == 0)
        return;

    storeSpec (spec);
    fades.prepare ((double) sampleRate);
    for (auto& generator : rumble)
        generator = RumbleGenerator {};
    envelopeDecay = decayFor (sampleRate);

    const auto hissDesign = ArrayDesigns::makeLowPass ((double) sampleRate, limitBelowNyquist (8000.0f, (double) sampleRate), 0.707f);
    for (auto& filter : hiss)
    {
        filter.setDesign (hissDesign);
        filter.prepare (spec);
    }
    reset();
}

void VinylModule::reset()
{
    rumbleEnvelope = { 0.0f, 0.0f };
    noisePair = { 0.0f, 0.0f };
    for (auto& filter : hiss)
        filter.reset();
}

float VinylModule::RumbleGenerator::step (float newRate, float target) noexcept
{
    rate = newRate;
    float out;
    phase += rate;
    if (phase >= 1.0f)
    {
        phase -= 1.0f;
        const auto f = phase / rate;
        const auto jump = target - held;
        out = next + 0.5f * f * f * jump;
        next = target - 0.5f * (1.0f - f) * (1.0f - f) * jump;
        held = target;
    }
    else
    {
        out = next;
        next = held;
    }
    // Only at rates near Nyquist does the raw target leak through.
    const auto g = limitTo (4.0f * (rate - 0.25f), 0.0f, 1.0f);
    return out + g * (target - out);
}

void VinylModule::addVinylNoise (float ageFraction, float& left, float& right) noexcept
{
    const auto a = limitTo (ageFraction, 0.0f, 1.0f);
    const auto baseHz = 11.5f * a + 0.5f;

    // The frame's eight draws, in the order they were always taken: the two
    // rumble rates, the two rumble targets, the two crackles, the two hisses.
    const DrawsAhead<8> draws (noiseSeed);
    noiseSeed = draws.seedAfter();

    // Each rumble generator steps at a random rate between baseHz and baseHz + 2 Hz.
    const auto rateFor = [this, baseHz] (float draw) {
        const auto r = juce::jmax (0.0f, (2.0f * draw + baseHz) / sampleRate);
        return r >= 1.0f ? 1.0f : r;
    };
    const auto leftRate = rateFor (draws.unitFloat (0));
    const auto rightRate = rateFor (draws.unitFloat (1));

    const auto leftTarget = 2.0f * draws.fraction31 (2) - 1.0f;
    const auto leftRumble = rumble[0].step (leftRate, leftTarget);
    const auto rightTarget = 2.0f * draws.fraction31 (3) - 1.0f;
    const auto rightRumble = rumble[1].step (rightRate, rightTarget);

    const std::array<float, 2> rumbleNow { leftRumble, rightRumble };
    for (size_t side = 0; side < 2; ++side)
    {
        auto& envelope = rumbleEnvelope[side];
        envelope = std::abs (rumbleNow[side] - previousRumble[side]) > 0.1f ? 1.0f : envelope * envelopeDecay;
        if (envelope < envelopeFloor)
            envelope = 0.0f;
        previousRumble[side] = rumbleNow[side];
    }

    const auto crackleChance = 0.18f * a;
    for (size_t side = 0; side < 2; ++side)
    {
        const auto draw = draws.fraction31 (4 + (int) side);
        lastCrackle[side] = draw < crackleChance ? draw / crackleChance : 0.0f;
    }

    const auto hissLeft = hiss[0].processSample ((2.0f * draws.unitFloat (6) - 1.0f) * 0.08f * a);
    const auto hissRight = hiss[1].processSample ((2.0f * draws.unitFloat (7) - 1.0f) * 0.08f * a);

    left += leftRumble * 0.15f * a * rumbleEnvelope[0] + lastCrackle[0] * 0.25f * a + hissLeft;
    right += rightRumble * 0.15f * a * rumbleEnvelope[1] + lastCrackle[1] * 0.25f * a + hissRight;
}

// Fills the frame field by field where it is kept: a frame built aside and
// copied whole would be read back in wide pieces right after its narrow
// stores, and wait on them.
forcedinline void VinylModule::fillFrame (Frame& frame, float p, int followMode, const ChainPosition& position, const SweptPair::Snapshot& inputNow,
                                          const SweptPair::Snapshot& mixNow, const SweptPair::Snapshot& outputNow,
                                          const SweptPair::Snapshot& ageNow) noexcept
{
    frame.inputGain = inputGainCache (inputNow.at (p));
    frame.mix = mixNow.at (p);
    frame.outputGain = outputGainCache (outputNow.at (p));
    frame.wet = ! (std::abs (frame.mix) < 0.001f);
    frame.age = 0.0f;
    frame.fade = 0.0f;
    frame.fades = false;
    if (! frame.wet)
        return;

    frame.age = percentFraction (ageNow.at (p));
    const auto& at = position;
    frame.fades = followMode == 0 || (followMode == 1 && at.refreshLength > at.sliceLength);
    if (followMode == 0)
        frame.fade = fades.edgeGain (at.slicePosition, at.sliceLength);
    else if (frame.fades)
        frame.fade = fades.edgeGain (at.refreshCounter, at.refreshLength) * fades.endGain (at.refreshCounter, at.refreshLength);
}

float VinylModule::noiseFor (int channel, float ageAmount, bool stereo) noexcept
{
    if (! stereo)
    {
        float noise = 0.0f, right = 0.0f;
        addVinylNoise (ageAmount, noise, right);
        return noise;
    }
    // Generated on channel 0's call, so the pair belongs to its sample frame
    // whatever the block size.
    if (channel == 0)
    {
        noisePair = { 0.0f, 0.0f };
        addVinylNoise (ageAmount, noisePair[0], noisePair[1]);
    }
    return channel == 0 ? noisePair[0] : noisePair[1];
}

float VinylModule::vinylSample (float s, float noise, const Frame& frame, bool stereo) const noexcept
{
    const auto x = s * frame.inputGain;
    auto y = x + noise;
    if (frame.fades)
        y *= frame.fade;
    const auto out = (x + (y - x) * frame.mix / 100.0f) * frame.outputGain;
    return stereo ? limitTo (out, -1.0f, 1.0f) : out;
}

float VinylModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (sliceLength <= 0 || refreshLength <= 0)
        return s;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    Frame frame;
    fillFrame (frame, p, getFollow(), { slicePosition, sliceLength, refreshCounter, refreshLength }, input.snapshot(), mix.snapshot(),
               output.snapshot(), age.snapshot());
    if (! frame.wet)
        return s * frame.inputGain * frame.outputGain;

    const bool stereo = getPreparedChannels() >= 2;
    return vinylSample (s, noiseFor (channel, frame.age, stereo), frame, stereo);
}

void VinylModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto followMode = getFollow();
    const auto* progressAt = chunk.progressFor (followMode);
    const auto inputNow = input.snapshot(), mixNow = mix.snapshot(), outputNow = output.snapshot(), ageNow = age.snapshot();
    const bool stereo = getPreparedChannels() >= 2;

    if (! stereo)
    {
        // Every channel's sample draws its own noise, in the order of the calls.
        for (int k = 0; k < chunk.length; ++k)
        {
            Frame frame;
            fillFrame (frame, progressAt[k], followMode, chunk.positions[k], inputNow, mixNow, outputNow, ageNow);
            for (int c = 0; c < chunk.numChannels; ++c)
            {
                auto& x = chunk.channel (c)[k];
                x = frame.wet ? vinylSample (x, noiseFor (c, frame.age, stereo), frame, stereo) : x * frame.inputGain * frame.outputGain;
            }
        }
        return;
    }

    // A stretch of frames with their noise pairs first, then each channel's
    // samples in a plain pass: channel 0 takes the pair's left noise, every
    // other channel its right.
    std::array<Frame, framesAtOnce> frames;
    std::array<std::array<float, 2>, framesAtOnce> noise;
    for (int start = 0; start < chunk.length; start += framesAtOnce)
    {
        const auto count = std::min (framesAtOnce, chunk.length - start);
        auto lastWet = -1;
        for (int j = 0; j < count; ++j)
        {
            auto& frame = frames[(size_t) j];
            fillFrame (frame, progressAt[start + j], followMode, chunk.positions[start + j], inputNow, mixNow, outputNow, ageNow);
            if (frame.wet)
            {
                // Made in place: a copy of the pair read back whole right
                // after its two halves were stored would wait on the stores.
                auto& pair = noise[(size_t) j];
                pair = { 0.0f, 0.0f };
                addVinylNoise (frame.age, pair[0], pair[1]);
                lastWet = j;
            }
        }
        if (lastWet >= 0)
            noisePair = noise[(size_t) lastWet];
        for (int c = 0; c < chunk.numChannels; ++c)
        {
            auto* x = chunk.channel (c) + start;
            const auto side = c == 0 ? 0u : 1u;
            for (int j = 0; j < count; ++j)
            {
                const auto& frame = frames[(size_t) j];
                x[j] = frame.wet ? vinylSample (x[j], noise[(size_t) j][side], frame, stereo) : x[j] * frame.inputGain * frame.outputGain;
            }
        }
    }
}
} // namespace tamborel
