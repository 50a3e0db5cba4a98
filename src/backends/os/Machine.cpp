/*
 * Asks the C library and the kernel about memory, processors and threads, with a plain fallback
 * where the platform lacks the call.
 */
#include "core/Machine.h"

#include <algorithm>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sched.h>
#endif

namespace ch {

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

unsigned usableProcessors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts, not the hardware: pinned to 2 of 16 processors, this returns 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
#endif
    // hardware_concurrency may return 0 for unknown.
    return std::max(1u, std::thread::hardware_concurrency());
}

bool threadsAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

}  // namespace ch
