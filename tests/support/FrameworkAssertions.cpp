/*
 * Turns logged assertion failures into test failures. A message that names an assertion's place is
 * first offered to the active ExpectAssertions, which tallies it if the site is listed. An
 * unclaimed one fails the running test or, between tests, raises a counter. One lock guards the
 * active pointer and the tallies.
 */
#include "FrameworkAssertions.h"

#include "AssertionMessage.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <mutex>

namespace tamborel::test
{
namespace
{
// Assertions may fire on any thread: the audio thread, a worker, the message thread.
std::mutex expectationLock;
ExpectAssertions* activeExpectation = nullptr;

juce::String nameOfThisThread()
{
    if (auto* thread = juce::Thread::getCurrentThread())
        return "thread \"" + thread->getThreadName() + "\"";
    return juce::MessageManager::existsAndIsCurrentThread() ? "the message thread" : "a thread the framework did not start";
}
} // namespace

AssertionsFailTests::AssertionsFailTests()
{
    juce::Logger::setCurrentLogger (this);
}

AssertionsFailTests::~AssertionsFailTests()
{
    juce::Logger::setCurrentLogger (nullptr);
}

void AssertionsFailTests::logMessage (const juce::String& message)
{
    const auto place = assertionPlaceIn (message);
    if (place.isEmpty())
    {
        std::cerr << message << std::endl;
        return;
    }

    {
        // Held only for the lookup: the mutex is not recursive, so an assertion fired while
        // reporting below would otherwise deadlock here.
        const std::scoped_lock lock (expectationLock);
        if (activeExpectation != nullptr && activeExpectation->count (place.toStdString()))
            return;
    }

    // Splits at the last colon: "Foo.cpp:42" gives "Foo.cpp" and 42.
    const auto file = place.upToLastOccurrenceOf (":", false, false).toStdString();
    const auto line = place.fromLastOccurrenceOf (":", false, false).getIntValue();
    if (testing::UnitTest::GetInstance()->current_test_info() == nullptr)
    {
        ++outsideTests;
        std::cerr << message << " (while no test was running)\n" << juce::SystemStats::getStackBacktrace() << std::endl;
        return;
    }
    ADD_FAILURE_AT (file.c_str(), line) << "the assertion at " << place << " fired, which the test does not expect, on "
                                        << nameOfThisThread() << ":\n"
                                        << juce::SystemStats::getStackBacktrace();
}

ExpectAssertions::ExpectAssertions (std::initializer_list<Site> sites)
{
    // Filled before the pointer is published, so no logging thread meets a half-built list.
    for (const auto& site : sites)
        counted.push_back ({ site });

    const std::scoped_lock lock (expectationLock);
    // One expectation at a time: an inner one would hide the outer one's sites.
    EXPECT_EQ (activeExpectation, nullptr) << "expected assertions may not nest";
    activeExpectation = this;
}

ExpectAssertions::~ExpectAssertions()
{
    {
        const std::scoped_lock lock (expectationLock);
        // Once cleared under the lock, no thread can still be in count(), so the tallies are read
        // below without it.
        activeExpectation = nullptr;
    }
    for (const auto& c : counted)
        EXPECT_EQ (c.fired, assertionsReported ? c.site.times : 0) << "times the assertion at " << c.site.fileAndLine << " fired";
}

bool ExpectAssertions::count (const std::string& fileAndLine)
{
    for (auto& c : counted)
    {
        // Only the first match counts, so list a site once, with its total in `times`.
        if (c.site.fileAndLine == fileAndLine)
        {
            ++c.fired;
            return true;
        }
    }
    return false;
}
} // namespace tamborel::test
