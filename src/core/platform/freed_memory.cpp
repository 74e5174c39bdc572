/*
 * Gives freed heap memory back through glibc's malloc_trim, at once or from a zero timer that
 * merges repeated requests.
 */
#include "core/platform/freed_memory.h"

#include <QTimer>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void releaseFreedMemorySoon()
{
    static std::atomic_bool pending = false;
    if (pending.exchange(true))
        return;
    QTimer::singleShot(0, [] {
        // Cleared first, so that a later request schedules a new pass.
        pending = false;
        releaseFreedMemory();
    });
}
