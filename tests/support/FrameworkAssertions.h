#pragma once

// The framework's and the project's assertions (jassert) as test failures.
//
// The test builds compile assertions in without a debug build
// (TAMBOREL_ASSERTIONS, which sets JUCE_LOG_ASSERTIONS): a failed one goes to
// juce::Logger as "JUCE Assertion failure in <file>:<line>". The tests' main()
// installs AssertionsFailTests, so that such a message fails the test that
// was running, whichever thread it came from.

#include <juce_core/juce_core.h>

#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

namespace tamborel::test
{
/** Whether this build reports failed assertions to the logger at all. */
#if JUCE_LOG_ASSERTIONS
inline constexpr bool assertionsReported = true;
#else
inline constexpr bool assertionsReported = false;
#endif

/** While it lives, it is the framework's logger: each failed assertion fails
    the running test, naming the assertion's file and line; one that fires
    while no test runs (starting up, shutting down) is counted, for main() to
    fail the run. Other messages go to the standard error as before. */
class AssertionsFailTests final : private juce::Logger
{
public:
    AssertionsFailTests();
    ~AssertionsFailTests() override;

    int firedOutsideTests() const { return outsideTests.load(); }

private:
    void logMessage (const juce::String& message) override;

    std::atomic<int> outsideTests { 0 };
};

/** Expects exactly the listed assertions while it lives: each site as often as
    given, and no other. A test that acts as a broken host on purpose (a NaN
    handed to a parameter) names the framework's assertion it trips, so the
    expectation breaks if the framework stops checking, or starts to check
    something else. In a build that compiles assertions out, nothing is
    expected. */
class ExpectAssertions
{
public:
    struct Site
    {
        /** As the framework reports it: the file's name, a colon and the line. */
        std::string fileAndLine;
        int times;
    };

    explicit ExpectAssertions (std::initializer_list<Site> sites);
    ~ExpectAssertions();

    ExpectAssertions (const ExpectAssertions&) = delete;
    ExpectAssertions& operator= (const ExpectAssertions&) = delete;

private:
    friend class AssertionsFailTests;
    /** Counts the assertion if it is one of the sites; false if it is not. */
    bool count (const std::string& fileAndLine);

    struct Counted
    {
        Site site;
        int fired = 0;
    };
    std::vector<Counted> counted;
};
} // namespace tamborel::test
