/*
 * Looks for a display in the environment, then starts SDL video to see which driver it picked.
 */
#include "support/WindowDisplay.h"

#include "engine/gfx/SdlHandles.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

namespace engine::test {

bool windowDisplayAvailable()
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        return false;
    }
    const sdl::SubsystemGuard video(SDL_INIT_VIDEO);
    if (!video.ok()) {
        return false;
    }
    // SDL returns null when no video driver runs; the empty name then counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver != nullptr ? driver : "";
    return name != "offscreen" && name != "dummy" && !name.empty();
}

} // namespace engine::test
