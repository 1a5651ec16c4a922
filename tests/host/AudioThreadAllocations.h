#pragma once

// Counts the heap allocations and deallocations that one loaded shared object
// (a plug-in's binary) makes on the threads that ask for counting. The program
// linking this replaces malloc, free and their relatives and every form of
// operator new and delete, and attributes each call to the code that made it by
// its return address: the host's own bookkeeping on the same thread, and the
// framework copy the host links, never count. A call from any other library
// (the C or C++ runtime's std::string members and strdup, the dynamic loader
// making a thread's block of thread-local variables, a library the plug-in
// links) counts for whichever of the two called into it, found by walking the
// stack; a walk that finds neither counts for the plug-in.

#include <cstdint>
#include <string>
#include <vector>

namespace tamborel::allocations
{
/** Watches the code of the loaded shared object whose path lies inside
    `folder` (a plug-in bundle). False when no loaded object lies there. */
bool watchSharedObjectIn (const std::string& folder);

/** The watched object's path, empty before watchSharedObjectIn succeeds. */
std::string watchedObjectPath();

struct Tally
{
    long allocations = 0;
    long deallocations = 0;
    std::vector<std::uintptr_t> callerOffsets; // distinct calling places, as offsets into the watched object
};

/** What was counted since the last call, then starts again from nothing. Call
    it while no thread counts. */
Tally takeTally();

/** Counts the watched object's calls made on this thread while alive. */
class CountOnThisThread
{
public:
    CountOnThisThread() noexcept;
    ~CountOnThisThread();

    CountOnThisThread (const CountOnThisThread&) = delete;
    CountOnThisThread& operator= (const CountOnThisThread&) = delete;
};
} // namespace tamborel::allocations
