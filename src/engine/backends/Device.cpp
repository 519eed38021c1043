/*
 * Remembers the keep-screen-on wish and applies it through SDL's screen saver switch.
 */
#include "engine/backends/Device.h"

#include "engine/base/ProcessValue.h"

#include <SDL.h>

namespace engine {

namespace {

ProcessValue<bool> gKeepScreenOn{false};

} // namespace

void Device::setKeepScreenOn(bool on)
{
    // Stored before the video check, so isKeepScreenOn() reports the wish even without video.
    gKeepScreenOn = on;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

bool Device::isKeepScreenOn()
{
    return gKeepScreenOn;
}

} // namespace engine
