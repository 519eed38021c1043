// Compiled by the log.format tests, never linked: the log's printf-style checking must reach the
// call site, so the mismatched call has to be rejected under -Werror=format.
#include "engine/base/Log.h"

#include <cstddef>

void wellFormed(std::size_t count, const char* name)
{
    engine::log::debug("check", "%zu pieces", count);
    engine::log::info("check", "%s", name);
    engine::log::warn("check", "no arguments");
    engine::log::error("check", "%d of %zu", 1, count);
}

#ifdef VEXEL_MISMATCHED_FORMAT
void mismatched(std::size_t count)
{
    engine::log::debug("check", "%s pieces", count);
}
#endif
