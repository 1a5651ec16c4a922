#pragma once

// A fuzz target is one function of a byte string that stops the process
// (through fail()) when a property breaks. Built for libFuzzer
// (TAMBOREL_LIBFUZZER), each target is the fuzzer's entry point; built into
// the test build, every target registers by name with the corpus replayer.

#include <cstddef>
#include <cstdint>

namespace tamborel::fuzz
{
using TargetFunction = int (*) (const std::uint8_t* data, std::size_t size);

/** Adds a target to the replayer's list; the result only forces the call. */
bool registerTarget (const char* name, TargetFunction function);

/** The registered target called `name`, or null. */
TargetFunction findTarget (const char* name);
} // namespace tamborel::fuzz

#if TAMBOREL_LIBFUZZER
    #define TAMBOREL_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
#else
    #define TAMBOREL_FUZZ_TARGET(name)                                                                              \
        static int name##Target (const std::uint8_t* data, std::size_t size);                                      \
        [[maybe_unused]] static const bool name##Registered = tamborel::fuzz::registerTarget (#name, name##Target); \
        static int name##Target (const std::uint8_t* data, std::size_t size)
#endif
