#pragma once

// Counts heap allocations made by the current thread while a guard is alive.
// Both operator new and malloc are intercepted (the framework's HeapBlock
// allocates with malloc); sanitizer builds use the sanitizer's allocation hook.

namespace tamborel::test
{
class AllocationGuard
{
public:
    AllocationGuard();
    ~AllocationGuard();

    /** Allocations seen on this thread since the guard was made. */
    long count() const;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

private:
    long startCount;
    bool wasCounting;
};

/** True when the interception works in this build (checked by a test). */
long allocationsOnThisThread();
} // namespace tamborel::test
