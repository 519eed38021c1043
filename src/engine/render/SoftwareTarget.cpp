/*
 * Makes a surface, then a renderer over it; each frame starts by aiming that renderer back at the
 * surface, and reading goes through it too.
 */
#include "engine/render/SoftwareTarget.h"

#include "engine/base/Log.h"
#include "engine/gfx/Texture2D.h"

namespace engine {

namespace {

constexpr const char* kTag = "render";

} // namespace

std::unique_ptr<SoftwareTarget> SoftwareTarget::create(int width, int height)
{
    std::unique_ptr<SoftwareTarget> target(new SoftwareTarget());
    target->_surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (target->_surface) {
        target->_renderer.reset(SDL_CreateSoftwareRenderer(target->_surface.get()));
    }
    // Covers both steps, since without a surface the renderer stays null.
    if (!target->_renderer) {
        log::error(kTag, "no software renderer for %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    target->_width = width;
    target->_height = height;
    target->_description = "software (surface)";
    return target;
}

SoftwareTarget::~SoftwareTarget()
{
    if (_renderer) {
        // Must happen here, while the renderer still exists: members are destroyed after this
        // body.
        Texture2D::forgetRenderer(_renderer.get());
    }
}

void SoftwareTarget::beginFrame()
{
    // Null selects the surface itself, undoing any texture target left set.
    SDL_SetRenderTarget(_renderer.get(), nullptr);
}

bool SoftwareTarget::readPixels(Image& out)
{
    return readWithSdl(_renderer.get(), nullptr, out);
}

} // namespace engine
