// An off-screen target that SDL's software renderer draws on a plain surface: no video driver,
// no GL, no display. A capture made without a frame renderer draws into one, and the headless
// backend falls back to it where GL cannot be had.
#pragma once

#include "engine/gfx/SdlHandles.h"
#include "engine/render/OffscreenTarget.h"

#include <memory>

namespace engine {

class SoftwareTarget : public OffscreenTarget
{
public:
    // nullptr (logged) when the surface or its renderer cannot be made.
    static std::unique_ptr<SoftwareTarget> create(int width, int height);
    ~SoftwareTarget() override;

    SDL_Renderer* getSdlRenderer() const override { return _renderer.get(); }
    void beginFrame() override;
    bool readPixels(Image& out) override;
    bool isSoftware() const override { return true; }

private:
    SoftwareTarget() = default;

    // Declared so that the renderer goes before its surface.
    sdl::SurfacePtr _surface;
    sdl::RendererPtr _renderer;
};

} // namespace engine
