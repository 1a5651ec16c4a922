// Hosts make and close the plug-in on a thread of their own while the
// plug-in's message thread goes on with its timers, one of which (the
// parameter tree's) reads the processor's members.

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

TEST (ProcessorTeardown, MadeOnAnotherThreadItWaitsForTheMessageUnderWay)
{
    std::unique_ptr<TamborelAudioProcessor> processor;
    juce::WaitableEvent made (true);
    std::thread maker;
    bool madeDuringTheMessage = true;

    // As above: the message stands for a tick of the parameter tree's timer,
    // which must not walk the tree's parameters while they are being added.
    juce::MessageManager::callAsync ([&] {
        maker = std::thread ([&] {
            processor = std::make_unique<TamborelAudioProcessor>();
            made.signal();
        });
        madeDuringTheMessage = made.wait (500);
    });

    EXPECT_TRUE (pumpMessagesUntil ([&] { return made.wait (0); }));
    maker.join();
    EXPECT_FALSE (madeDuringTheMessage);

    // Every parameter's value reached the tree a host saves.
    ASSERT_NE (processor, nullptr);
    const auto state = processor->apvts.copyState();
    for (auto* parameter : processor->getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).paramID;
        EXPECT_TRUE (state.getChildWithProperty ("id", id).hasProperty ("value")) << id;
    }
}
