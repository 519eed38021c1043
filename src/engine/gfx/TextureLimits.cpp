/*
 * Keeps one process-wide side limit in an atomic that a renderer's report sets and size checks
 * read; relaxed order is enough because no other data is published through it.
 */
#include "engine/gfx/TextureLimits.h"

#include "engine/base/ProcessState.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

// Process-wide: the reset puts back the default, in place, since a background decode reads it.
struct Limits
{
    std::atomic<int> side{TextureLimits::kDefaultSide};
    std::atomic<bool> enlisted{false};

    static void reset(void* subject)
    {
        auto* limits = static_cast<Limits*>(subject);
        limits->side.store(TextureLimits::kDefaultSide, std::memory_order_relaxed);
        limits->enlisted = false;
    }
};

Limits& limits()
{
    static Limits instance;
    return instance;
}

} // namespace

int TextureLimits::getMaxSide()
{
    return limits().side.load(std::memory_order_relaxed);
}

void TextureLimits::setRendererMaximum(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    Limits& current = limits();
    ProcessState::enlistOnce(current.enlisted, "texture limits", &Limits::reset, &current);
    // The latest report replaces the one before, up or down: 16384 x 4096 gives 4096, 16384 x
    // 16384 gives 8192.
    current.side.store(std::min({width, height, kLargestSide}), std::memory_order_relaxed);
}

bool TextureLimits::allows(int64_t width, int64_t height)
{
    // Read once, so both sides are held to the same limit even if a report lands meanwhile.
    const int64_t side = getMaxSide();
    return width > 0 && height > 0 && width <= side && height <= side;
}

} // namespace engine
