#pragma once

// What the fuzz targets share: one processor for the whole run, the parameter
// checks every target's property ends with, and a reader that turns the
// fuzzer's bytes into choices.

#include "plugin/PluginProcessor.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tamborel::fuzz
{
/** Prints the broken property and aborts: libFuzzer keeps the input as a
    crash, the replayer's test fails. */
[[noreturn]] void fail (const juce::String& property);

inline void require (bool condition, const char* property)
{
    if (! condition)
        fail (property);
}

/** The processor every target of the run shares, made on first use with the
    framework started on the calling thread and prepared at 48 kHz, stereo,
    512-sample blocks. It lives until the process ends. */
TamborelAudioProcessor& sharedProcessor();

/** Every parameter's plain value, in the parameter table's order. */
std::vector<float> parameterValues (TamborelAudioProcessor& processor);

/** Fails unless every parameter holds a finite value within its range and,
    where it has one, on its step. */
void requireLegalParameters (TamborelAudioProcessor& processor, const char* context);

juce::MemoryBlock stateOf (TamborelAudioProcessor& processor);

/** Restores a fixed state in which many parameters differ from their defaults,
    unless the tree is still the one the last call left: a run of rejected
    inputs then costs no restore. */
void restoreBaseline (TamborelAudioProcessor& processor);

/** Reads the fuzzer's bytes front to back; past the end every read gives 0. */
class ByteReader
{
public:
    ByteReader (const std::uint8_t* data, std::size_t size) noexcept : bytes (data), remaining (size) {}

    std::uint8_t byte() noexcept;
    std::uint16_t uint16() noexcept;
    std::uint32_t uint32() noexcept;
    bool empty() const noexcept { return remaining == 0; }

    /** What is left, as the text a window's text box could hold: the bytes
        as UTF-8 when they are that, else each byte one character. */
    juce::String restAsText();

private:
    const std::uint8_t* bytes;
    std::size_t remaining;
};
} // namespace tamborel::fuzz
