#include "AudioThreadAllocations.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <link.h>
#include <new>
#include <unwind.h>

// glibc's own allocator, under the names it exports for programs that replace
// the public ones. Every replacement below hands its work on to these, so a
// block from any of them may be freed by any other.
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void* __libc_valloc (size_t);
void* __libc_pvalloc (size_t);
void __libc_free (void*);
}

namespace
{
/** The code (executable segments) of one or more loaded objects. Filled in
    before any thread counts; read by the counting threads. */
class Code
{
public:
    void add (const dl_phdr_info& info) noexcept
    {
        auto count = numRanges.load (std::memory_order_relaxed);
        for (int i = 0; i < info.dlpi_phnum && count < maximumRanges; ++i)
        {
            const auto& header = info.dlpi_phdr[i];
            if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0)
            {
                const auto start = info.dlpi_addr + header.p_vaddr;
                ranges[count++] = { start, start + header.p_memsz };
            }
        }
        numRanges.store (count, std::memory_order_release);
    }

    bool contains (std::uintptr_t address) const noexcept
    {
        const auto count = numRanges.load (std::memory_order_acquire);
        for (int i = 0; i < count; ++i)
            if (address >= ranges[i].start && address < ranges[i].end)
                return true;
        return false;
    }

    bool isEmpty() const noexcept { return numRanges.load() == 0; }

private:
    struct Range
    {
        std::uintptr_t start = 0, end = 0;
    };
    static constexpr int maximumRanges = 16;
    Range ranges[maximumRanges];
    std::atomic<int> numRanges { 0 };
};

Code pluginCode;
// The host: the program itself, with the framework copy it links. Every other
// loaded object (the C and C++ runtime libraries, the dynamic loader, any
// library the plug-in links) only works for whoever called into it.
Code hostCode;
std::uintptr_t pluginBase = 0;
std::string pluginPath;

thread_local bool countingOnThisThread = false;
thread_local bool walkingTheStack = false;
std::atomic<long> allocationCount { 0 }, deallocationCount { 0 };

// The first few distinct places that allocated, to name in a failure.
constexpr int maximumCallers = 8;
std::atomic<std::uintptr_t> callers[maximumCallers];

void rememberCaller (std::uintptr_t address) noexcept
{
    for (auto& slot : callers)
    {
        auto expected = std::uintptr_t { 0 };
        if (slot.compare_exchange_strong (expected, address, std::memory_order_relaxed) || expected == address)
            return;
    }
}

/** Who asked for a call that came from neither the host nor the plug-in: the
    first frame of either, walking out from the allocation function's caller. */
struct Walk
{
    std::uintptr_t caller = 0;
    bool pastTheAllocator = false;
    int framesLeft = 64;
    std::uintptr_t asker = 0; // 0 while undecided
};

_Unwind_Reason_Code findAsker (_Unwind_Context* context, void* data)
{
    auto& walk = *static_cast<Walk*> (data);
    const auto address = static_cast<std::uintptr_t> (_Unwind_GetIP (context));
    // The walk starts inside the replacement itself: its frames end where
    // the allocation function returns to its caller.
    if (! walk.pastTheAllocator)
        walk.pastTheAllocator = address == walk.caller;
    else if (pluginCode.contains (address) || hostCode.contains (address))
    {
        walk.asker = address;
        return _URC_END_OF_STACK;
    }
    return --walk.framesLeft > 0 ? _URC_NO_REASON : _URC_END_OF_STACK;
}

/** Whether the call counts for the plug-in, and at which of its places
    (address 0: the walk found neither). */
struct Requester
{
    bool isPlugin = false;
    std::uintptr_t address = 0;
};

Requester requester (void* caller) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t> (caller);
    if (pluginCode.contains (address))
        return { true, address };
    if (hostCode.contains (address))
        return { false, address };
    // The unwinder may allocate as it starts; those calls pass straight through.
    walkingTheStack = true;
    Walk walk;
    walk.caller = address;
    _Unwind_Backtrace (findAsker, &walk);
    walkingTheStack = false;
    // A walk that ends before reaching the host or the plug-in has lost the
    // asker: on the counting thread, whose every call comes through the
    // host, that counts against the plug-in rather than hiding a call.
    if (walk.asker == 0)
        return { true, 0 };
    return { pluginCode.contains (walk.asker), walk.asker };
}

// No allocation in here: it runs inside the allocator.
void note (std::atomic<long>& counter, void* caller) noexcept
{
    if (! countingOnThisThread || walkingTheStack)
        return;
    const auto asker = requester (caller);
    if (! asker.isPlugin)
        return;
    counter.fetch_add (1, std::memory_order_relaxed);
    // Offset 0 into the plug-in stands for a lost asker.
    rememberCaller (asker.address != 0 ? asker.address : pluginBase);
}

void noteAllocation (void* caller) noexcept { note (allocationCount, caller); }

void noteDeallocation (void* pointer, void* caller) noexcept
{
    // Freeing nothing touches no allocator.
    if (pointer != nullptr)
        note (deallocationCount, caller);
}

void* allocateOrThrow (size_t size, size_t alignment)
{
    size = size == 0 ? 1 : size;
    if (void* block = alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size))
        return block;
    throw std::bad_alloc();
}

void* allocateOrNull (size_t size, size_t alignment) noexcept
{
    size = size == 0 ? 1 : size;
    return alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size);
}

std::string canonicalPath (const char* path)
{
    char resolved[PATH_MAX];
    return ::realpath (path, resolved) != nullptr ? std::string (resolved) : std::string (path);
}

int watchObject (dl_phdr_info* info, size_t, void* data)
{
    const auto& pluginFolder = *static_cast<const std::string*> (data);
    // The program comes first, under an empty name.
    if (info->dlpi_name == nullptr || info->dlpi_name[0] == 0)
    {
        if (hostCode.isEmpty())
            hostCode.add (*info);
        return 0;
    }
    const auto path = canonicalPath (info->dlpi_name);
    if (path.rfind (pluginFolder, 0) == 0 && pluginCode.isEmpty())
    {
        pluginCode.add (*info);
        pluginBase = info->dlpi_addr;
        pluginPath = path;
    }
    return 0;
}
} // namespace

namespace tamborel::allocations
{
bool watchSharedObjectIn (const std::string& folder)
{
    const auto pluginFolder = canonicalPath (folder.c_str()) + '/';
    dl_iterate_phdr (watchObject, const_cast<std::string*> (&pluginFolder));
    return ! pluginCode.isEmpty();
}

std::string watchedObjectPath() { return pluginPath; }

Tally takeTally()
{
    Tally tally;
    tally.allocations = allocationCount.exchange (0);
    tally.deallocations = deallocationCount.exchange (0);
    for (auto& slot : callers)
        if (const auto address = slot.exchange (0); address != 0)
            tally.callerOffsets.push_back (address - pluginBase);
    return tally;
}

CountOnThisThread::CountOnThisThread() noexcept { countingOnThisThread = true; }
CountOnThisThread::~CountOnThisThread() { countingOnThisThread = false; }
} // namespace tamborel::allocations

// ---------------------------------------------------------------------------
// The replacements. Each reads its own return address: that is the code that
// called it, in the plug-in or elsewhere.
// ---------------------------------------------------------------------------

#define TAMBOREL_CALLER __builtin_return_address (0)

extern "C"
{
void* malloc (size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return __libc_realloc (pointer, size);
}

void free (void* pointer)
{
    noteDeallocation (pointer, TAMBOREL_CALLER);
    __libc_free (pointer);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return __libc_memalign (alignment, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* block = __libc_memalign (alignment, size);
    if (block == nullptr)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc (size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return __libc_valloc (size);
}

void* pvalloc (size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return __libc_pvalloc (size);
}
}

namespace
{
constexpr auto plainAlignment = alignof (std::max_align_t);
}

void* operator new (size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrThrow (size, plainAlignment);
}

void* operator new[] (size_t size)
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrThrow (size, plainAlignment);
}

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrNull (size, plainAlignment);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrNull (size, plainAlignment);
}

void* operator new (size_t size, std::align_val_t alignment)
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrThrow (size, static_cast<size_t> (alignment));
}

void* operator new[] (size_t size, std::align_val_t alignment)
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrThrow (size, static_cast<size_t> (alignment));
}

void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrNull (size, static_cast<size_t> (alignment));
}

void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation (TAMBOREL_CALLER);
    return allocateOrNull (size, static_cast<size_t> (alignment));
}

// Every form of delete ends the same way: glibc frees blocks of any alignment.
#define TAMBOREL_DELETE_BODY                                \
    {                                                        \
        noteDeallocation (pointer, TAMBOREL_CALLER);         \
        __libc_free (pointer);                               \
    }

void operator delete (void* pointer) noexcept TAMBOREL_DELETE_BODY
void operator delete[] (void* pointer) noexcept TAMBOREL_DELETE_BODY
void operator delete (void* pointer, size_t) noexcept TAMBOREL_DELETE_BODY
void operator delete[] (void* pointer, size_t) noexcept TAMBOREL_DELETE_BODY
void operator delete (void* pointer, const std::nothrow_t&) noexcept TAMBOREL_DELETE_BODY
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept TAMBOREL_DELETE_BODY
void operator delete (void* pointer, std::align_val_t) noexcept TAMBOREL_DELETE_BODY
void operator delete[] (void* pointer, std::align_val_t) noexcept TAMBOREL_DELETE_BODY
void operator delete (void* pointer, size_t, std::align_val_t) noexcept TAMBOREL_DELETE_BODY
void operator delete[] (void* pointer, size_t, std::align_val_t) noexcept TAMBOREL_DELETE_BODY
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept TAMBOREL_DELETE_BODY
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept TAMBOREL_DELETE_BODY
