#include "support/CountingAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> gAllocations{0};

// Out of line on purpose: inlined into a file's own new/delete pairs, GCC would pair the malloc
// and free it sees against new and delete and warn (they are matched: this file replaces both).
[[gnu::noinline]] void* allocate(std::size_t size)
{
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

[[gnu::noinline]] void deallocate(void* p) noexcept
{
    std::free(p);
}

} // namespace

uint64_t bench::allocationCount()
{
    return gAllocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    if (void* p = allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    deallocate(p);
}
void operator delete[](void* p) noexcept
{
    deallocate(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    deallocate(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    deallocate(p);
}
