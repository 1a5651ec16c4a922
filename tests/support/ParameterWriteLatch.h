#pragma once

// A worker caught mid-generation: listens to every parameter and holds the
// first write it hears, on the thread that makes it, until released.

#include "plugin/PluginProcessor.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace tamborel::test
{
class ParameterWriteLatch : private juce::AudioProcessorValueTreeState::Listener
{
public:
    explicit ParameterWriteLatch (TamborelAudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                processor.apvts.addParameterListener (ranged->getParameterID(), this);
    }

    ~ParameterWriteLatch() override
    {
        release();
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                processor.apvts.removeParameterListener (ranged->getParameterID(), this);
    }

    /** True once a write is held (false after 20 s without one). */
    bool waitUntilHolding() const
    {
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! holding.load() && juce::Time::getMillisecondCounter() < end)
            std::this_thread::yield();
        return holding.load();
    }

    void release()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            released = true;
        }
        releasedSignal.notify_all();
    }

    /** Every write heard, the held one included. */
    std::atomic<int> writes { 0 };

    /** The last plain value heard for each parameter written. */
    std::map<juce::String, float> valuesHeard() const
    {
        std::lock_guard<std::mutex> lock (heardMutex);
        return heard;
    }

private:
    void parameterChanged (const juce::String& parameterID, float newValue) override
    {
        {
            std::lock_guard<std::mutex> lock (heardMutex);
            heard[parameterID] = newValue;
        }
        writes.fetch_add (1);
        if (holding.exchange (true))
            return;
        std::unique_lock<std::mutex> lock (mutex);
        releasedSignal.wait (lock, [this] { return released; });
    }

    TamborelAudioProcessor& processor;
    std::atomic<bool> holding { false };
    std::mutex mutex;
    std::condition_variable releasedSignal;
    bool released = false;
    mutable std::mutex heardMutex;
    std::map<juce::String, float> heard;
};
} // namespace tamborel::test
