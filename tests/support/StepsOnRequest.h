#pragma once

// A background thread that runs one step of work for each step the test asks
// for and sleeps on an event in between: the work lands while the test thread
// does what it asked it to overlap, with no clock pacing it and no core spun.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <thread>

namespace tamborel::test
{
class StepsOnRequest
{
public:
    explicit StepsOnRequest (std::function<void()> stepToRun) : step (std::move (stepToRun)) {}

    ~StepsOnRequest()
    {
        stopping.store (true);
        wake.signal();
        worker.join();
    }

    /** Queues `count` more steps and returns at once. */
    void request (int count)
    {
        requested.fetch_add (count);
        wake.signal();
    }

    /** True once every step asked for so far has run. */
    bool caughtUp() const { return done.load() == requested.load(); }

private:
    void serve()
    {
        while (! stopping.load())
        {
            if (caughtUp())
            {
                wake.wait();
                continue;
            }
            step();
            done.fetch_add (1);
        }
    }

    std::function<void()> step;
    std::atomic<int> requested { 0 }, done { 0 };
    std::atomic<bool> stopping { false };
    juce::WaitableEvent wake;
    std::thread worker { [this] { serve(); } }; // last: starts once the rest exists
};
} // namespace tamborel::test
