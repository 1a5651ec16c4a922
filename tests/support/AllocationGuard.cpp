/*
 * Counts heap allocations made by the calling thread. Each intercepted call adds to a per-thread
 * total, but just while that thread's flag is on; a guard turns the flag on, remembers the total
 * at its start and reports the difference. Sanitizer builds catch the calls through a hook, other
 * builds by defining the C allocation functions here and forwarding to the C library's own entry
 * points.
 */
#include "AllocationGuard.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++allocations;
}
} // namespace

#if TAMBOREL_SANITIZER_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, size_t),
                                                           void (*freeHook) (const volatile void*));
namespace
{
void onMalloc (const volatile void*, size_t) { noteAllocation(); }
void onFree (const volatile void*) {}
const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace
#else
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

// A resize counts as one allocation even when the block stays where it is.
void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return __libc_realloc (pointer, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = __libc_memalign (alignment, size);
    return *result == nullptr ? 12 : 0;
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}
}

// operator new goes through malloc above; these keep that true whatever the
// standard library does by default.
void* operator new (size_t size)
{
    // A request for 0 bytes asks for 1, so null can only mean failure.
    if (void* p = malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[] (size_t size) { return operator new (size); }
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, size_t) noexcept { free (p); }
void operator delete[] (void* p, size_t) noexcept { free (p); }
#endif

namespace tamborel::test
{
AllocationGuard::AllocationGuard() : startCount (allocations), wasCounting (counting)
{
    counting = true;
}

AllocationGuard::~AllocationGuard()
{
    // Restores the earlier flag instead of clearing it: when an inner guard ends, an outer one
    // keeps counting, and its count includes the inner guard's allocations.
    counting = wasCounting;
}

long AllocationGuard::count() const
{
    return allocations - startCount;
}

long allocationsOnThisThread()
{
    return allocations;
}
} // namespace tamborel::test
