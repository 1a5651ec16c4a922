#include "support/DisplayUse.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();

    // A suite outside the label is never soaked: one that talks to the
    // display there would go untried on a loaded machine.
    if (tamborel::test::windowLabelOfThisRun() == 0 && tamborel::test::talkedToDisplay())
    {
        std::cerr << "FAILED: this suite talks to the display but is not in the ctest label \"window\": "
                     "add it to TAMBOREL_POINTER_SUITES or TAMBOREL_DISPLAY_SUITES in tests/CMakeLists.txt"
                  << std::endl;
        return 1;
    }
    return result;
}
