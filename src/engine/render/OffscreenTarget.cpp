/*
 * Reads the pixels of a render target into an image, whichever target the renderer had set before
 * the call.
 */
#include "engine/render/OffscreenTarget.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"

#include <SDL2/SDL.h>

namespace engine {

bool OffscreenTarget::readWithSdl(SDL_Renderer* renderer, SDL_Texture* target, Image& out) const
{
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, target);
    const bool ok =
        out.prepareForOverwrite(_width, _height) &&
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.getData(), _width * 4) == 0;
    // Put back on failure as well, so a failed read does not leave later drawing in `target`.
    SDL_SetRenderTarget(renderer, previous);
    if (!ok) {
        log::warn("render", "cannot read the headless frame: %s", SDL_GetError());
    }
    return ok;
}

} // namespace engine
