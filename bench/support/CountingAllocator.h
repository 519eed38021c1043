// Counts every C++ heap allocation of the process, on every thread. Linked into each benchmark
// program, which reads the difference around the frames it measures ("allocs/frame"): a steady
// frame of the game should make none.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
uint64_t allocationCount();

} // namespace bench
