// A failed assertion, the framework's or the project's, fails the test it
// fires in, from whichever thread, unless the test expects exactly it.

#include "support/AssertionMessage.h"
#include "support/FrameworkAssertions.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <limits>
#include <thread>

using namespace tamborel::test;

namespace
{
// A skip in SetUp keeps the test body from running. Without it, a build with assertions compiled
// out would fail these tests, since the failures they wait for could not occur.
class FrameworkAssertions : public testing::Test
{
protected:
    void SetUp() override
    {
        if (! assertionsReported)
            GTEST_SKIP() << "this build compiles assertions out (configure with -DTAMBOREL_ASSERTIONS=ON)";
    }
};

/** Where the framework clamps a normalised value, it asserts that the value
    was within 0..1 already. */
float clampedByTheFramework (float normalised)
{
    return juce::NormalisableRange<float> (0.0f, 10.0f).convertFrom0to1 (normalised);
}

juce::String placeOfLine (int line)
{
    // (Named as the framework names it: the file alone.)
    return juce::File::createFileWithoutCheckingPath (__FILE__).getFileName() + ":" + juce::String (line);
}
} // namespace

TEST_F (FrameworkAssertions, OneThatFiresFailsTheTestNamingItsPlace)
{
    // The place is taken one line ahead, so this statement and the assertion below it must stay on
    // neighbouring lines.
    const auto projectPlace = placeOfLine (__LINE__ + 1);
    EXPECT_NONFATAL_FAILURE (jassertfalse, projectPlace.toRawUTF8());
    EXPECT_NONFATAL_FAILURE ((void) clampedByTheFramework (1.5f), normalisedValueCheck);
}

TEST_F (FrameworkAssertions, OneOnAnotherThreadFailsTheTestToo)
{
    // The plain macro catches only failures reported by the calling thread, hence this variant.
    // The join is part of the checked statement, so the other thread has reported before the
    // catching ends.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS (std::thread ([] { (void) clampedByTheFramework (-1.0f); }).join(),
                                            normalisedValueCheck);
}

TEST_F (FrameworkAssertions, AnExpectedOneIsCountedInsteadExactly)
{
    struct Case
    {
        const char* name;
        int expected, fired;
        bool fails;
    };
    const Case cases[] = {
        { "as often as expected", 2, 2, false },
        { "less often", 2, 1, true },
        { "more often", 1, 2, true },
        { "never", 1, 0, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The expectation lives inside the lambda, so its scope ends within the checked statement.
        // A count that falls short, such as 0 of 1, can only be known at that point.
        const auto trip = [&] {
            const ExpectAssertions expected ({ { normalisedValueCheck, c.expected } });
            // NaN equals nothing, itself included, so no check for 0..1 can hold for it.
            for (int i = 0; i < c.fired; ++i)
                (void) clampedByTheFramework (std::numeric_limits<float>::quiet_NaN());
        };
        if (c.fails)
            EXPECT_NONFATAL_FAILURE (trip(), "times the assertion at " + std::string (normalisedValueCheck) + " fired");
        else
            trip();
    }
}

TEST_F (FrameworkAssertions, AnExpectationLetsNoOtherAssertionThrough)
{
    // The next call uses up this expectation, which is still in force when the unrelated assertion
    // fires and must fail the test regardless.
    const ExpectAssertions expected ({ { normalisedValueCheck, 1 } });
    (void) clampedByTheFramework (2.0f);
    EXPECT_NONFATAL_FAILURE (jassertfalse, "FrameworkAssertionsTest.cpp:");
}
