// Freed heap pages go back to the system when the game asks: blocks freed in the middle of the
// heap (a block still in use above them keeps the heap from shrinking by itself) stop counting
// in the resident set.
#include "engine/base/HeapRelease.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

TEST(HeapRelease, FreedPagesInTheMiddleOfTheHeapLeaveTheResidentSet)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's own heap is not the one in use";
#else
    constexpr size_t kBlock = 64 * 1024; // below the size glibc maps on its own
    constexpr size_t kBlocks = 512; // 32 MiB
    std::vector<char*> blocks;
    for (size_t i = 0; i < kBlocks; ++i) {
        char* block = static_cast<char*>(std::malloc(kBlock));
        ASSERT_NE(block, nullptr);
        std::memset(block, 1, kBlock);
        blocks.push_back(block);
    }
    // The last block, made last, lies above the others and stays in use until the end.
    std::unique_ptr<char, decltype(&std::free)> above(blocks.back(), &std::free);
    blocks.pop_back();
    for (char* block : blocks) {
        std::free(block);
    }
    const int64_t before = engine::heap::residentKiB();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(engine::heap::releaseFreePages());
    EXPECT_LT(engine::heap::residentKiB(), before - 16 * 1024) << "at least half of the 32 MiB freed";
#endif
}

} // namespace
