#pragma once

// Filters whose coefficients are designed in place.
//
// The framework's Coefficients::make... allocate a new object on every call,
// and a filter whose order changes re-allocates and zeroes its state. A
// `Biquad` therefore holds its second-order coefficients by value, takes new
// designs by assignment (no allocation), and runs first-order designs as
// biquads with zero second-order terms, so a switch between first and second
// order neither allocates nor clears the filter's memory.

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>

namespace tamborel
{
using BiquadDesign = std::array<float, 6>; // b0 b1 b2 a0 a1 a2
using ArrayDesigns = juce::dsp::IIR::ArrayCoefficients<float>;

/** A first-order design (b0 b1 a0 a1) written as a biquad. */
inline BiquadDesign asBiquad (const std::array<float, 4>& firstOrder) noexcept
{
    return { firstOrder[0], firstOrder[1], 0.0f, firstOrder[2], firstOrder[3], 0.0f };
}

inline BiquadDesign asBiquad (const BiquadDesign& secondOrder) noexcept { return secondOrder; }

/** The identity filter. */
inline BiquadDesign passThroughDesign() noexcept { return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f }; }

/** Highest design frequency that keeps the bilinear designs below Nyquist. */
inline float limitBelowNyquist (float frequency, double sampleRate) noexcept
{
    const auto ceiling = (float) (sampleRate * 0.45);
    return juce::jlimit (1.0f, juce::jmax (1.0f, ceiling), frequency);
}

/** A second-order section in transposed direct form II, with the framework
    filter's arithmetic (coefficients normalised by a0 through its inverse,
    the same products in the same order) inline, so that it costs no call and
    no order check per sample. */
class Biquad
{
public:
    /** Clears the memory; the section needs nothing else. */
    void prepare (const juce::dsp::ProcessSpec&) noexcept { reset(); }

    /** Takes a new design in place; the filter's memory keeps its values. */
    void setDesign (const BiquadDesign& design) noexcept
    {
        const auto a0 = design[3];
        const auto a0Inverse = a0 != 0.0f ? 1.0f / a0 : 0.0f;
        coefficients = { design[0] * a0Inverse, design[1] * a0Inverse, design[2] * a0Inverse, design[4] * a0Inverse, design[5] * a0Inverse };
    }

    BiquadDesign getDesign() const noexcept
    {
        const auto& c = coefficients;
        return { c[0], c[1], c[2], 1.0f, c[3], c[4] };
    }

    void reset() noexcept { state = { 0.0f, 0.0f }; }

    float processSample (float sample) noexcept
    {
        const auto& c = coefficients;
        const auto output = (c[0] * sample) + state[0];
        state[0] = (c[1] * sample) - (c[3] * output) + state[1];
        state[1] = (c[2] * sample) - (c[4] * output);
        return output;
    }

    /** Magnitude response at a frequency, for tests and displays. */
    double magnitudeAt (double frequency, double sampleRate) const noexcept
    {
        const auto& c = coefficients;
        const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
        const auto numerator = (double) c[0] + (double) c[1] * z + (double) c[2] * z * z;
        const auto denominator = 1.0 + (double) c[3] * z + (double) c[4] * z * z;
        return std::abs (numerator / denominator);
    }

private:
    std::array<float, 5> coefficients { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }; // b0 b1 b2 a1 a2, a0 = 1
    std::array<float, 2> state { 0.0f, 0.0f };
};
} // namespace tamborel
