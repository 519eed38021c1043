// An off-screen target that SDL's software renderer draws on a plain surface: no video driver,
// no GL, no display. A capture made without a frame renderer draws into one, and the headless
// backend falls back to it where GL cannot be had.
#pragma once

#include "engine/gfx/SdlHandles.h"
#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

class SoftwareTarget : public RenderBackend
{
public:
    // nullptr (logged) when the surface or its renderer cannot be made.
    static std::unique_ptr<SoftwareTarget> create(int width, int height);
    ~SoftwareTarget() override;

    SDL_Renderer* getSdlRenderer() const override { return _renderer.get(); }
    int getPixelWidth() const override { return _width; }
    int getPixelHeight() const override { return _height; }
    void beginFrame() override;
    void present() override {}
    bool readPixels(Image& out) override;
    const std::string& getDescription() const override { return _description; }
    bool isSoftware() const override { return true; }

private:
    SoftwareTarget() = default;

    int _width = 0;
    int _height = 0;
    std::string _description = "software (surface)";
    // Declared so that the renderer goes before its surface.
    sdl::SurfacePtr _surface;
    sdl::RendererPtr _renderer;
};

} // namespace engine
