#pragma once

// Checks for what a module keeps in a SettingCache: the function is worked out
// again when, and only when, one of its inputs moves; and a module whose
// settings or rate moved after its caches filled gives what a new module gives.

#include "ChunkStepping.h"
#include "engine/SettingCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace tamborel::test
{
/** A function's inputs as one tuple, and the function again, counting its calls. */
template <auto function>
struct CountedCalls;

template <typename Result, typename... Inputs, Result (*function) (Inputs...) noexcept>
struct CountedCalls<function>
{
    using InputList = std::tuple<Inputs...>;

    static inline int calls = 0;

    static Result call (Inputs... inputs) noexcept
    {
        ++calls;
        return function (inputs...);
    }
};

/** Two results alike to the bit (floats, or structs of nothing but floats). */
template <typename Result>
bool sameBits (const Result& a, const Result& b)
{
    return std::memcmp (&a, &b, sizeof (Result)) == 0;
}

/** Runs the inputs in turn through a SettingCache of the function. Every
    result must be the fresh one, bit for bit, and the function must run
    exactly when an input differs from the call before. Where one does, the
    fresh result must differ from the one before too: a cache that ignored
    that input would hand back a wrong result, and this would catch it. */
template <auto function>
void expectCacheFollowsItsInputs (const std::vector<typename CountedCalls<function>::InputList>& inputs)
{
    using Counted = CountedCalls<function>;
    SettingCache<&Counted::call> cache;
    Counted::calls = 0;
    auto expectedCalls = 0;
    for (size_t n = 0; n < inputs.size(); ++n)
    {
        const auto moved = n == 0 || inputs[n] != inputs[n - 1];
        expectedCalls += moved ? 1 : 0;
        const auto fresh = std::apply (function, inputs[n]);
        EXPECT_TRUE (sameBits (std::apply (cache, inputs[n]), fresh)) << "call " << n;
        EXPECT_EQ (Counted::calls, expectedCalls) << "call " << n;
        if (n > 0 && moved)
        {
            EXPECT_FALSE (sameBits (fresh, std::apply (function, inputs[n - 1]))) << "call " << n << " moves an input the result ignores";
        }
    }
}

/** A module set up by `before` and prepared at rateBefore runs over noise, so
    that its caches fill; then it is set up by `after` and prepared at
    rateAfter. From there it must give, bit for bit, what a new module set up
    by `after` gives: nothing its caches kept may show. A module set up by
    `before` and prepared at rateBefore must give something else, or the check
    could not tell a stale cache. All run through their chunk loops. */
template <typename Module>
void expectCachesFollowAMove (const std::function<void (Module&)>& before, const std::function<void (Module&)>& after, double rateBefore,
                              double rateAfter)
{
    ChannelSamples noise (2, std::vector<float> (4000));
    juce::Random random (5);
    for (auto& channel : noise)
        for (auto& x : channel)
            x = 0.9f * (random.nextFloat() * 2.0f - 1.0f);
    const auto renderAt = [&noise] (Module& module, double rate) {
        module.prepare ({ rate, 512, 2 });
        auto samples = noise;
        renderThroughChunks (module, samples, 256);
        return bitsOf (samples);
    };

    auto moved = std::make_unique<Module>();
    before (*moved);
    renderAt (*moved, rateBefore);
    after (*moved);

    auto fresh = std::make_unique<Module>();
    after (*fresh);
    auto unmoved = std::make_unique<Module>();
    before (*unmoved);

    const auto expected = renderAt (*fresh, rateAfter);
    EXPECT_TRUE (renderAt (*moved, rateAfter) == expected);
    EXPECT_FALSE (renderAt (*unmoved, rateBefore) == expected);
}
} // namespace tamborel::test
