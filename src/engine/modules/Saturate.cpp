#include "Saturate.h"

#include "../UnitTailTanh.h"

namespace tamborel
{
namespace
{
    float signOf (float value) noexcept { return value > 0.0f ? 1.0f : -1.0f; }

    // Beyond this the tanh stage's polynomial drives tanh to exactly +-1 in
    // float, so limiting the argument changes no result; without the limit the
    // polynomial overflows to inf - inf = NaN for very loud input.
    constexpr float polynomialLimit = 4.0f;

    const float threeDecibels = std::pow (10.0f, 0.15f);
    // The shelf's gain is 10^0.45 dB at full warmth: the factor of +9 dB used as
    // a number of decibels gives the gentle 2.8 dB lift this shelf was voiced with.
    const float fullWarmthShelfDecibels = std::pow (10.0f, 0.45f);

    forcedinline float shapeWith (const SaturationCurve& curve, float y, float envelope) noexcept
    {
        const auto levelEase = limitTo (1.0f - 0.3f * envelope, 0.1f, 1.0f);
        const auto e = curve.drive * levelEase; // the drive eases off as the level rises

        // An infinite sample would meet itself as inf - inf in the tanh blend.
        y = limitTo (y, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());

        if (e >= 0.001f)
        {
            const auto u = limitTo ((1.0f + 6.0f * e) * y, -polynomialLimit, polynomialLimit);
            const auto u3 = u * u * u;
            const auto v = 0.8f * (u - u3 / 3.0f + u3 * u * u / 5.0f);
            y = y + e * (unitTailTanh (v) / (1.0f + 1.5f * e) - y);
        }

        if (curve.halfDrive >= 0.001f && std::abs (y) > curve.kneeThreshold)
            y = signOf (y) * (curve.kneeThreshold + (std::abs (y) - curve.kneeThreshold) / curve.kneeDivisor);

        if (curve.warmth >= 0.01f)
        {
            const auto square = y * y;
            y = y + signOf (y) * curve.warmth * (0.08f * square + 0.04f * square * square);
        }

        if (std::abs (y) >= curve.limitKnee)
            y = signOf (y) * (curve.limitKnee + curve.limitSpan * unitTailTanh ((std::abs (y) - curve.limitKnee) / curve.limitSpan));

        return y;
    }
} // namespace

float saturateShape (float y, float drive, float warmth, float envelope) noexcept
{
    return shapeWith (SaturationCurve::forSettings (drive, warmth), y, envelope);
}

float SaturationCurve::shape (float y, float envelope) const noexcept { return shapeWith (*this, y, envelope); }

SaturationCurve SaturationCurve::forSettings (float drive, float warmth) noexcept
{
    SaturationCurve curve {};
    curve.drive = limitTo (drive, 0.0f, 1.0f);
    curve.warmth = limitTo (warmth, 0.0f, 1.0f);
    curve.halfDrive = 0.5f * curve.drive;
    curve.kneeThreshold = 0.7f - 0.2f * curve.halfDrive;
    curve.kneeDivisor = 1.0f + 3.0f * curve.halfDrive;
    curve.limitKnee = 0.8f - 0.2f * curve.drive;
    curve.limitSpan = 1.0f - curve.limitKnee;
    return curve;
}

void SaturateModule::prepare (const juce::dsp::ProcessSpec& spec)
{
    storeSpec (spec);
    designValid = false;
    for (auto& shelf : warmthShelf)
    {
        shelf.prepare (spec);
        shelf.reset();
    }
    reset();
}

void SaturateModule::reset()
{
    for (auto& shelf : warmthShelf)
        shelf.reset();
    envelope = { 0.0f, 0.0f };
    designValid = false;
    _updateFilters (warmth.get());
}

void SaturateModule::_updateFilters (float newWarmth) noexcept
{
    const auto w = percentFraction (newWarmth);
    if (designValid && w == designedWarmth)
        return;

    const auto design = ArrayDesigns::makeLowShelf ((double) sampleRate, limitBelowNyquist (450.0f, sampleRate), 0.707f,
                                                    decibelGain (fullWarmthShelfDecibels * w));
    for (auto& shelf : warmthShelf)
        shelf.setDesign (design);
    designedWarmth = w;
    designValid = true;
}

SaturateModule::Frame SaturateModule::frameAt (float p, SweptPair::Snapshot inputNow, SweptPair::Snapshot outputNow,
                                               SweptPair::Snapshot driveNow, SweptPair::Snapshot warmthNow, float mixPercent) noexcept
{
    const auto sweptWarmth = warmthNow.at (p);
    _updateFilters (sweptWarmth);

    const auto d = percentFraction (driveNow.at (p));
    const auto w = percentFraction (sweptWarmth);
    Frame frame { inputGainCache (inputNow.at (p)), threeDecibels * (1.0f + 0.5f * d + 0.3f * w), outputGainCache (outputNow.at (p)), 0.0f,
                  0.0f, SaturationCurve::forSettings (d, w) };
    takeMix (frame, mixPercent);
    return frame;
}

void SaturateModule::takeMix (Frame& frame, float mixPercent) noexcept
{
    frame.wet = mixPercent / 100.0f;
    frame.dry = 1.0f - frame.wet;
}

forcedinline float SaturateModule::saturateSample (float s, Biquad& shelf, float& env, const Frame& frame) noexcept
{
    const auto x = s * frame.inputGain;
    auto y = shelf.processSample (x);
    if (! std::isfinite (y))
    {
        // One bad sample must not silence the module for good.
        shelf.reset();
        y = 0.0f;
    }

    env = env * 0.999f + std::abs (y) * 0.001f;
    if (! std::isfinite (env))
        env = 0.0f;

    y = shapeWith (frame.curve, y, env);

    const auto wetSample = frame.makeUp * y * frame.outputGain;
    return s * frame.dry + frame.wet * wetSample;
}

float SaturateModule::process (float s, int channel, int slicePosition, int sliceLength, int refreshCounter, int refreshLength)
{
    const auto p = progress (slicePosition, sliceLength, refreshCounter, refreshLength);
    const auto m = mix.swept (p);
    if (std::abs (m) < 0.001f)
        return s;

    const auto frame = frameAt (p, input.snapshot(), output.snapshot(), drive.snapshot(), warmth.snapshot(), m);
    const auto slot = slotOf (channel);
    return saturateSample (s, warmthShelf[slot], envelope[slot], frame);
}

void SaturateModule::processChunk (const ChainChunk& chunk) noexcept
{
    const auto* progressAt = chunk.progressFor (getFollow());
    const auto mixNow = mix.snapshot(), inputNow = input.snapshot(), outputNow = output.snapshot();
    const auto driveNow = drive.snapshot(), warmthNow = warmth.snapshot();
    const auto stereo = chunk.numChannels >= 2;
    auto* left = chunk.channel (0);
    auto* right = stereo ? chunk.channel (1) : nullptr;

    // The filters and envelopes are worked on as locals: the samples written
    // through the channel pointers could otherwise alias them. frameAt designs
    // the members' shelves for the warmth; the locals take the design over (a
    // normalised design passes through setDesign unchanged) only when it can
    // have changed: at the first frame, and at every frame of a sweep.
    auto shelves = warmthShelf;
    auto levels = envelope;
    // While drive, warmth and gains stand still only the mix can move from frame to frame.
    const auto settingsMove = driveNow.moves || warmthNow.moves || inputNow.moves || outputNow.moves;
    Frame frame {};
    auto frameKnown = false;
    for (int k = 0; k < chunk.length; ++k)
    {
        const auto p = progressAt[k];
        const auto m = mixNow.at (p);
        if (std::abs (m) < 0.001f)
            continue;

        if (settingsMove || ! frameKnown)
        {
            frame = frameAt (p, inputNow, outputNow, driveNow, warmthNow, m);
            if (warmthNow.moves || ! frameKnown)
                for (size_t slot = 0; slot < shelves.size(); ++slot)
                    shelves[slot].setDesign (warmthShelf[slot].getDesign());
            frameKnown = true;
        }
        else
        {
            takeMix (frame, m);
        }
        left[k] = saturateSample (left[k], shelves[0], levels[0], frame);
        if (stereo)
            right[k] = saturateSample (right[k], shelves[1], levels[1], frame);
    }
    warmthShelf = shelves;
    envelope = levels;
}
} // namespace tamborel
