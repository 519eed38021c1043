// Hands the heap's free pages back to the system. The C library keeps pages that were freed in
// the middle of its heap resident, and over the many games of a long run those pages add up
// (about 1.5 to 2 MiB come back at each game over of a headless autoplay run), so the game
// calls this when a game ends.
#pragma once

#include <cstdint>

namespace engine::heap {

// The process's resident set in KiB, from /proc/self/status; 0 where it cannot be read.
int64_t residentKiB();

// Returns the free pages inside the heap to the system (glibc's malloc_trim). False where the C
// library has no such call; nothing then changes.
[[nodiscard]] bool releaseFreePages();

} // namespace engine::heap
