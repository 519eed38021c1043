// The off-screen render backend: frames of any size, drawn without a display.
//
// It tries, in order: SDL's "offscreen" video driver with a hidden window and the GLES2 renderer,
// the same with the desktop GL renderer (both on Mesa's EGL), and last SDL's software renderer
// on a plain surface (SoftwareTarget), which needs no video driver at all. On GL, frames go into
// a target texture of the requested size, so the size is not bound to what a window may be, and
// each frame ends with a fence that keeps the driver at most a frame behind (FrameThrottle). The
// choice is logged.
//
// readPixels() writes the frame straight into the caller's image (kept when its size matches):
// on GL with one glReadPixels, on the software renderer with one conversion from the surface.
#pragma once

#include "engine/backends/FrameThrottle.h"
#include "engine/backends/GlCalls.h"
#include "engine/backends/GlPictureCopy.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/render/OffscreenTarget.h"

#include <memory>
#include <string>

namespace engine {

class HeadlessBackend : public OffscreenTarget
{
public:
    enum class Mode
    {
        PreferGl, // GL on the offscreen driver, software when that fails
        Software, // the software renderer only
    };

    // nullptr (logged) when not even the software renderer can be made.
    static std::unique_ptr<RenderBackend> create(int width, int height, Mode mode = Mode::PreferGl);
    ~HeadlessBackend() override;

    SDL_Renderer* getSdlRenderer() const override { return _renderer.get(); }
    void beginFrame() override;
    [[nodiscard]] bool readPixels(Image& out) override;
    bool isSoftware() const override { return false; }
    void frameSubmitted() override { _throttle.frameSubmitted(); }
    bool rasterisesOnTheCpu() const override { return _cpuGl; }
    void preparePicture(SDL_Texture* picture) override { _pictures.prepare(_renderer.get(), picture); }
    bool copyPicture(SDL_Texture* picture, const SDL_Rect& where) override
    {
        return _pictures.copy(_renderer.get(), picture, where);
    }
    void forgetPicture(SDL_Texture* picture) override { _pictures.forget(picture); }

private:
    HeadlessBackend() = default;
    [[nodiscard]] bool initGl(int width, int height);

    // Declared so that they go in reverse: the throttle's fence, target texture, renderer,
    // window, video.
    sdl::SubsystemGuard _video;
    sdl::WindowPtr _window;
    sdl::RendererPtr _renderer;
    sdl::TexturePtr _target;
    GlCalls _gl;
    FrameThrottle _throttle{_gl};
    // Frames go into an RGBA target texture of SDL's, as the pictures do: they are blitted as
    // they are.
    GlPictureCopy _pictures{_gl};
    bool _cpuGl = false;
};

} // namespace engine
