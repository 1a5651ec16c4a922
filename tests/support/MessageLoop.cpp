/*
 * Runs the message loop in 5 ms slices, testing a condition between them.
 */
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace tamborel::test
{
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // Asked again, since the last slice may have fulfilled it.
    return done();
}

void pumpPostedMessages()
{
    // Shared, so the flag outlives this function if the call runs after a timeout.
    auto arrived = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([arrived] { arrived->store (true); });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return arrived->load(); })) << "the message loop stalled";
}
} // namespace tamborel::test
