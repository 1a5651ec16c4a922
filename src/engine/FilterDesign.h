#pragma once

// Filters whose coefficients are designed in place.
//
// The framework's Coefficients::make... allocate a new object on every call,
// and a filter whose order changes re-allocates and zeroes its state. A
// `Biquad` therefore owns one second-order coefficient object for its whole
// life, takes new designs by assignment (no allocation), and runs first-order
// designs as biquads with zero second-order terms, so a switch between first
// and second order neither allocates nor clears the filter's memory.

#include <juce_dsp/juce_dsp.h>

#include <array>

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

class Biquad
{
public:
    Biquad() : filter (new juce::dsp::IIR::Coefficients<float> (1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f)) {}

    Biquad (const Biquad& other) : Biquad() { setDesign (other.getDesign()); }
    Biquad& operator= (const Biquad& other)
    {
        setDesign (other.getDesign());
        return *this;
    }

    /** Prepares the state memory once (second order), off the audio thread. */
    void prepare (const juce::dsp::ProcessSpec& spec) { filter.prepare (spec); }

    /** Takes a new design in place; the filter's memory keeps its values. */
    void setDesign (const BiquadDesign& design) noexcept { *filter.coefficients = design; }

    BiquadDesign getDesign() const noexcept
    {
        const auto* c = filter.coefficients->getRawCoefficients();
        return { c[0], c[1], c[2], 1.0f, c[3], c[4] };
    }

    void reset() noexcept { filter.reset(); }

    float processSample (float sample) noexcept { return filter.processSample (sample); }

    /** Magnitude response at a frequency, for tests and displays. */
    double magnitudeAt (double frequency, double sampleRate) const noexcept
    {
        return filter.coefficients->getMagnitudeForFrequency (frequency, sampleRate);
    }

private:
    juce::dsp::IIR::Filter<float> filter;
};
} // namespace tamborel
