#pragma once

// Waiting on the message thread for what timers and posted calls deliver:
// always for a state, never for a time, as a busy machine can hold them back
// well beyond any fixed wait.

#include <juce_events/juce_events.h>

#include <functional>

namespace tamborel::test
{
/** Runs the message loop until `done` holds or `timeoutMs` has passed, and
    returns `done`. */
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 10000);

/** Runs the message loop until every call posted before this one has run
    (the queue keeps its order): the updates that parameter changes on other
    threads hand to the message thread, for one. */
void pumpPostedMessages();
} // namespace tamborel::test
