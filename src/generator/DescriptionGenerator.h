#pragma once

#include "KeywordTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <thread>

/** One uniform draw from one 32-bit engine output: float (u) x 2^-32, so
    0 <= r <= 1, and the top 128 outputs give exactly 1. (The standard
    library's real distribution clamps those below 1, which would let a rule
    of probability 1.0 be drawn against a value it can never reach.) */
float uniformFromEngineOutput (std::uint32_t engineOutput) noexcept;

/** Turns a typed description into parameter settings: scores the keyword
    table against it, draws which rules take part and one value per named
    parameter, and sets the values on the parameter tree with host
    notification, one change per parameter and no change gesture.

    It writes only to the parameter tree it was given (the processor's, which
    outlives any editor), never to a window, so a generation can finish
    safely while the window that asked for it is closing.

    The popup owns one and drives it from the message thread: startGeneration
    runs the work on a worker thread and posts a completion call that sets
    generationComplete(); the result text may be read once that is set.
    Destroying the generator waits for a running worker, and a completion
    call that arrives after that does nothing.

    A generation, once started, always writes every parameter it drew: a
    window that closes meanwhile waits for the worker, which is done within
    milliseconds, so the plug-in never keeps half a result. The worker itself
    never waits for the message thread, so that wait always ends. */
class DescriptionGenerator
{
public:
    /** Seeds its random engine once, from the system. */
    explicit DescriptionGenerator (juce::AudioProcessorValueTreeState& tree);
    DescriptionGenerator (juce::AudioProcessorValueTreeState& tree, std::uint32_t seed);
    ~DescriptionGenerator();

    DescriptionGenerator (const DescriptionGenerator&) = delete;
    DescriptionGenerator& operator= (const DescriptionGenerator&) = delete;

    inline static const juce::String noKeywordsText { "No keywords recognized. Parameters unchanged." };
    inline static const juce::String noValidParametersText { "No valid parameters found to apply" };

    const KeywordTable& table() const noexcept { return keywordTable; }

    // ---- The worker (message thread) ---------------------------------------

    /** Starts a worker on the trimmed description; false, and nothing
        started, while an earlier worker still runs. When the system refuses
        a new thread (std::system_error) the generator is left idle, as before
        the call, and the exception goes on to the caller. */
    bool startGeneration (const juce::String& description);

    /** Starts the worker's thread; the default makes a std::thread. Tests
        put one in that fails as a system out of threads does. */
    using ThreadStarter = std::function<std::thread (std::function<void()> body)>;
    void setThreadStarter (ThreadStarter starter) { threadStarter = std::move (starter); }

    /** True while a worker thread runs. */
    bool isBusy() const noexcept { return workerRunning.load(); }

    /** Set by the completion call of the latest generation, on the message
        thread; a late call from an earlier generation does not set it. */
    bool generationComplete() const noexcept { return startedGeneration > 0 && completion->finishedGeneration.load() == startedGeneration; }

    /** The last generation's result; read it only once generationComplete() is set. */
    const juce::String& getAppliedSettingsText() const noexcept { return appliedSettingsText; }

    /** Returns once no worker runs, every parameter it drew written. The
        worker never waits for the message thread, so this always returns. */
    void waitForWorker();

    /** True while a caller waits in waitForWorker for a running worker: what
        a closing window does, seen from outside. */
    bool isAwaitingWorker() const noexcept { return awaitingWorker.load(); }

    // ---- The steps, run on whichever single thread calls them --------------

    /** Normalise, match, draw, write the settings and apply them; stores and
        returns the result text. */
    juce::String runGeneration (juce::String description);

    /** Draws the rules of the matched entries and one value per parameter:
        one "id=value" line per parameter, in ascending ID order. */
    juce::String drawSettings (const juce::String& normalisedDescription);

    /** Trimmed, non-empty lines that contain "=", each ended by a line break, trimmed. */
    static juce::String cleanSettingsText (const juce::String& settingsText);

    /** Sets every parameter the cleaned settings name; a line whose value
        reads as not-a-number is skipped like one naming no parameter. Returns
        the result text. */
    juce::String applySettings (const juce::String& cleanedSettings);

    /** The next uniform draw in 0..1. */
    float drawUniform() { return uniformFromEngineOutput (engineOutputs ? engineOutputs() : (std::uint32_t) randomEngine()); }

    /** Feeds the draws chosen 32-bit outputs in place of the engine's; tests
        reach the edges of a draw (exactly 1, exactly a rule's probability)
        with it, which the engine gives too rarely to wait for. */
    using EngineOutputs = std::function<std::uint32_t()>;
    void setEngineOutputs (EngineOutputs outputs) { engineOutputs = std::move (outputs); }

private:
    struct CompletionState
    {
        std::atomic<std::uint64_t> finishedGeneration { 0 };
    };

    static void postCompletion (std::weak_ptr<CompletionState> state, std::uint64_t generation);

    juce::AudioProcessorValueTreeState& apvts;
    const KeywordTable keywordTable;
    std::mt19937 randomEngine;
    EngineOutputs engineOutputs;
    juce::String appliedSettingsText;
    std::shared_ptr<CompletionState> completion = std::make_shared<CompletionState>();
    std::uint64_t startedGeneration = 0; // message thread only
    std::atomic<bool> workerRunning { false };
    std::atomic<bool> awaitingWorker { false };
    ThreadStarter threadStarter = [] (std::function<void()> body) { return std::thread (std::move (body)); };
    std::thread worker;
};
