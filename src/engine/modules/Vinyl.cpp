#include "Vinyl.h"

namespace tamborel
{
namespace
{
    float percentFraction (float percent) noexcept
    {
        const auto fraction = percent * 0.01f;
        return fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
    }

    float decayFor (float sampleRate) noexcept { return std::exp (-1.0f / (0.008f * sampleRate)); }

    // An envelope this small is silence; letting it decay on would only reach denormals.
    constexpr float envelopeFloor = 1.0e-20f;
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

float VinylModule::randomInteger31Fraction() noexcept
{
    const auto bits31 = (juce::uint32) random.nextInt() & 0x7fffffffu;
    return (float) ((double) bits31 / 2147483648.0);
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

    // Each rumble generator steps at a random rate between baseHz and baseHz + 2 Hz.
    const auto rateFor = [this, baseHz] (float draw) {
        const auto r = juce::jmax (0.0f, (2.0f * draw + baseHz) / sampleRate);
        return r >= 1.0f ? 1.0f : r;
    };
    const auto leftRate = rateFor (random.nextFloat());
    const auto rightRate = rateFor (random.nextFloat());

    const auto leftTarget = 2.0f * randomInteger31Fraction() - 1.0f;
    const auto leftRumble = rumble[0].step (leftRate, leftTarget);
    const auto rightTarget = 2.0f * randomInteger31Fraction() - 1.0f;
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
        const auto draw = randomInteger31Fraction();
        lastCrackle[side] = draw < crackleChance ? draw / crackleChance : 0.0f;
    }

    const auto hissLeft = hiss[0].processSample ((2.0f * random.nextFloat() - 1.0f) * 0.08f * a);
    const auto hissRight = hiss[1].processSample ((2.0f * random.nextFloat() - 1.0f) * 0.08f * a);

    left += leftRumble * 0.15f * a * rumbleEnvelope[0] + lastCrackle[0] * 0.25f * a + hissLeft;
    right += rightRumble * 0.15f * a * rumbleEnvelope[1] + lastCrackle[1] * 0.25f * a + hissRight;
}

float VinylModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    if (sliceLength <= 0 || refreshLength <= 0)
        return s;

    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto x = s * inputGainCache (input.swept (p));
    const auto m = mix.swept (p);
    const auto outputGain = outputGainCache (output.swept (p));
    if (std::abs (m) < 0.001f)
        return x * outputGain;

    const auto a = percentFraction (age.swept (p));
    const bool stereo = getPreparedChannels() >= 2;

    float noise = 0.0f;
    if (stereo)
    {
        // Generated on channel 0's call, so the pair belongs to its sample frame
        // whatever the block size.
        if (channel == 0)
        {
            noisePair = { 0.0f, 0.0f };
            addVinylNoise (a, noisePair[0], noisePair[1]);
        }
        noise = channel == 0 ? noisePair[0] : noisePair[1];
    }
    else
    {
        float right = 0.0f;
        addVinylNoise (a, noise, right);
    }

    auto y = x + noise;
    const auto follow = getFollow();
    if (follow == 0)
        y *= fades.edgeGain (slicePosition, sliceLength);
    else if (follow == 1 && refreshLength > sliceLength)
        y *= fades.edgeGain (refreshCounter, refreshLength) * fades.endGain (refreshCounter, refreshLength);

    const auto out = (x + (y - x) * m / 100.0f) * outputGain;
    return stereo ? limitTo (out, -1.0f, 1.0f) : out;
}
} // namespace tamborel
