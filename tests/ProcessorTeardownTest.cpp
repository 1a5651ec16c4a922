// Hosts close the plug-in from a thread of their own while the plug-in's
// message thread goes on with its timers, one of which (the parameter tree's)
// reads the processor's members.

#include "plugin/PluginProcessor.h"
#include "support/EditorHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using tamborel::test::pumpMessagesUntil;

TEST (ProcessorTeardown, ClosedFromAnotherThreadItOutlastsTheMessageUnderWay)
{
    auto processor = std::make_unique<TamborelAudioProcessor>();
    juce::WaitableEvent destroyed (true);
    std::thread closer;
    bool destroyedDuringTheMessage = true;

    // This message stands for a timer tick of the message thread. The bound
    // only limits how long a teardown that does not wait is given to show
    // itself; a correct one is never in time.
    juce::MessageManager::callAsync ([&] {
        closer = std::thread ([&] {
            processor.reset();
            destroyed.signal();
        });
        destroyedDuringTheMessage = destroyed.wait (500);
    });

    EXPECT_TRUE (pumpMessagesUntil ([&] { return destroyed.wait (0); }));
    closer.join();
    EXPECT_FALSE (destroyedDuringTheMessage);
}
