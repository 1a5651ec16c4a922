#include "support/FrameworkAssertions.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    // Before the framework starts and until it has shut down: an assertion
    // there fails the run as one in a test fails the test.
    tamborel::test::AssertionsFailTests assertions;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return assertions.firedOutsideTests() == 0 ? result : 1;
}
