#include "support/DisplayUse.h"
#include "support/FrameworkAssertions.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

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

        // A suite outside the label is never soaked: one that talks to the
        // display there would go untried on a loaded machine. Asked while the
        // framework still holds its display connection.
        if (tamborel::test::windowLabelOfThisRun() == 0 && tamborel::test::talkedToDisplay())
        {
            std::cerr << "FAILED: this suite talks to the display but is not in the ctest label \"window\": "
                         "add it to TAMBOREL_POINTER_SUITES or TAMBOREL_DISPLAY_SUITES in tests/CMakeLists.txt"
                      << std::endl;
            result = 1;
        }
    }
    return assertions.firedOutsideTests() == 0 ? result : 1;
}
