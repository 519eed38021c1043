#include "engine/gfx/TextureLimits.h"

#include "engine/base/ProcessSingleton.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {

struct Limits
{
    std::atomic<int> side{TextureLimits::kDefaultSide};
};

std::atomic<int>& maxSide()
{
    return ProcessSingleton<Limits>::get()->side;
}

} // namespace

int TextureLimits::getMaxSide()
{
    return maxSide().load(std::memory_order_relaxed);
}

void TextureLimits::setRendererMaximum(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    maxSide().store(std::min({width, height, kLargestSide}), std::memory_order_relaxed);
}

bool TextureLimits::allows(int64_t width, int64_t height)
{
    const int64_t side = getMaxSide();
    return width > 0 && height > 0 && width <= side && height <= side;
}

} // namespace engine
