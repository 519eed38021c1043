/*
 * Reads the process's resident size from Linux's /proc text and asks glibc to trim its heap.
 */
#include "engine/base/HeapRelease.h"

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h> // Required for: malloc_trim
#endif

namespace engine::heap {

int64_t residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Steps over the six characters of the label; strtoll skips the blanks and stops at
            // the unit.
            return std::strtoll(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

bool releaseFreePages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
    return true;
#else
    return false;
#endif
}

} // namespace engine::heap
