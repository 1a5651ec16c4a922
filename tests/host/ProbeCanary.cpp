// A stand-in for a plug-in that allocates only through other libraries, which
// the allocation probe must still count: a thread-local variable of the
// dynamic model, whose block the dynamic loader allocates on each thread's
// first use, and a copy of a string made by the C library.

#include <cstdlib>
#include <cstring>

namespace
{
thread_local int timesTouched = 0;
}

extern "C" __attribute__ ((visibility ("default"))) int tamborelCanaryTouchThreadLocal()
{
    return ++timesTouched;
}

extern "C" __attribute__ ((visibility ("default"))) int tamborelCanaryCopyString (const char* text)
{
    char* copy = ::strdup (text);
    const auto length = copy != nullptr ? (int) std::strlen (copy) : -1;
    std::free (copy);
    return length;
}
