#include "engine/backends/WindowGeometry.h"

#include <algorithm>

namespace engine {

bool WindowGeometry::fitsOneOf(const std::vector<SDL_Rect>& displays) const
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // In 64 bits: a damaged place near INT_MAX must not wrap round into a display.
    const auto inside = [this](const SDL_Rect& display) {
        return x >= display.x && y >= display.y &&
               static_cast<long long>(x) + width <= static_cast<long long>(display.x) + display.w &&
               static_cast<long long>(y) + height <= static_cast<long long>(display.y) + display.h;
    };
    return std::any_of(displays.begin(), displays.end(), inside);
}

} // namespace engine
