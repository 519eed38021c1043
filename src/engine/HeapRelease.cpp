/*
 * Measures the process's resident memory and asks the allocator to hand free pages back to the
 * system.
 */
#include "engine/HeapRelease.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h> // Required for: malloc_trim
#endif

namespace engine::heap {

int64_t residentKiB()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    int64_t kib = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            // strtoll skips the padding and stops at the unit: "VmRSS:   2048 kB" gives 2048.
            // Without such a line the result stays 0.
            kib = std::strtoll(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

bool releaseFreePages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
    // Reports that trimming is supported here, not that any memory was released.
    return true;
#else
    return false;
#endif
}

} // namespace engine::heap
