/*
 * Copies prepared pictures onto the bound frame by GL blits, through one framebuffer object per
 * picture. describeFrame() comes first, because prepare() reads the pixel order it stores and
 * copy() the height. A picture enters _prepared only after every step in prepare() succeeded, so
 * copy() needs no further check of GL.
 */
#include "engine/backends/GlPictureCopy.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace engine {

void GlPictureCopy::describeFrame(bool bgra, int defaultFramebufferHeight)
{
    _bgra = bgra;
    _defaultHeight = defaultFramebufferHeight;
}

void GlPictureCopy::prepare(SDL_Renderer* renderer, SDL_Texture* picture)
{
    // Preparing a picture again replaces its entry and deletes the old framebuffer; after an early
    // return below, copy() answers false for it.
    forget(picture);
    int width = 0;
    int height = 0;
    if (!_gl.hasBlit() || SDL_QueryTexture(picture, nullptr, nullptr, &width, &height) != 0) {
        return;
    }
    // SDL's commands so far go to GL before ours.
    SDL_RenderFlush(renderer);
    const unsigned name = _gl.textureName(picture);
    if (name == 0 || (_bgra && !_gl.storeAsBgra(picture, name, width, height))) {
        log::info("render",
                  "still pictures are copied by SDL: their texture cannot be stored as the frame is");
        return;
    }
    const unsigned framebuffer = _gl.framebufferReading(name);
    if (framebuffer == 0) {
        log::info("render", "still pictures are copied by SDL: GL cannot read their texture for a blit");
        return;
    }
    _prepared.push_back(Prepared{picture, framebuffer, width, height});
}

bool GlPictureCopy::copy(SDL_Renderer* renderer, SDL_Texture* picture, const SDL_Rect& where)
{
    const auto found = std::find_if(_prepared.begin(), _prepared.end(), [picture](const Prepared& prepared) {
        return prepared.picture == picture;
    });
    // Blits are one to one here, so a differing size is refused as well.
    if (found == _prepared.end() || found->width != where.w || found->height != where.h) {
        return false;
    }
    SDL_RenderFlush(renderer);
    if (SDL_GetRenderTarget(renderer) == nullptr) {
        // The window's rows run from the bottom: the picture's top row lands at the top.
        const int top = _defaultHeight - where.y;
        // With a default height of 600, y 100 and h 200, top is 500 and the rows run down to 300.
        _gl.blitFrom(found->framebuffer, where.w, where.h, where.x, top, where.x + where.w, top - where.h);
    } else {
        _gl.blitFrom(found->framebuffer, where.w, where.h, where.x, where.y, where.x + where.w,
                     where.y + where.h);
    }
    return true;
}

void GlPictureCopy::forget(SDL_Texture* picture)
{
    for (auto prepared = _prepared.begin(); prepared != _prepared.end();) {
        if (prepared->picture == picture) {
            _gl.deleteFramebuffer(prepared->framebuffer);
            // erase() returns the next entry, so only the other branch advances.
            prepared = _prepared.erase(prepared);
        } else {
            ++prepared;
        }
    }
}

} // namespace engine
