// The windowed render backend: a resizable, HiDPI-aware SDL window with SDL's GLES 2 renderer
// (else its default GL one) and vsync when the driver offers it. SDL's software renderer is the
// last fallback. GL frames end with a fence that keeps the driver at most a frame behind
// (FrameThrottle).
// The renderer in use is logged.
//
// The window is made for GL from the start (SDL would otherwise destroy it and make another for
// its GL renderer, mapping two windows) and opens hidden: show() it once a frame is drawn.
#pragma once

#include "engine/backends/FrameThrottle.h"
#include "engine/backends/GlCalls.h"
#include "engine/backends/GlPictureCopy.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/render/RenderBackend.h"

#include <memory>
#include <string>

namespace engine {

class SdlWindowBackend : public RenderBackend
{
public:
    // width x height in screen points. nullptr without a display or a renderer, with the reason
    // in `failure` for the caller's one line (which says what to do instead). A video driver
    // that shows nothing (SDL's offscreen, its fallback without a display) counts as no display.
    static std::unique_ptr<SdlWindowBackend> create(const std::string& title, int width, int height,
                                                    std::string& failure);
    ~SdlWindowBackend() override;

    bool isHidden() const;
    void show();
    SDL_Renderer* getSdlRenderer() const override { return _renderer.get(); }
    int getPixelWidth() const override { return _pixelWidth; }
    int getPixelHeight() const override { return _pixelHeight; }
    float getPixelRatioX() const override { return _ratioX; }
    float getPixelRatioY() const override { return _ratioY; }
    void beginFrame() override;
    void present() override;
    [[nodiscard]] bool readPixels(Image& out) override;
    bool refreshSize() override;
    const std::string& getDescription() const override { return _description; }
    bool isSoftware() const override { return _software; }
    bool keepsPresentedFrame() const override { return true; }
    void frameSubmitted() override { _throttle.frameSubmitted(); }
    bool rasterisesOnTheCpu() const override { return _software || _cpuGl; }
    void preparePicture(SDL_Texture* picture) override { _pictures.prepare(_renderer.get(), picture); }
    bool copyPicture(SDL_Texture* picture, const SDL_Rect& where) override
    {
        return _pictures.copy(_renderer.get(), picture, where);
    }
    void forgetPicture(SDL_Texture* picture) override { _pictures.forget(picture); }

private:
    SdlWindowBackend() = default;
    // The steps of create(); false with the reason in `failure`.
    bool startVideo(std::string& failure);
    bool makeWindow(const std::string& title, int width, int height, std::string& failure);
    bool makeRenderer(std::string& failure);

    int _pixelWidth = 0;
    int _pixelHeight = 0;
    float _ratioX = 1.0f;
    float _ratioY = 1.0f;
    bool _software = false;
    bool _cpuGl = false;
    std::string _description;
    // Declared so that they go in reverse: the throttle's fence, renderer, window, video.
    sdl::SubsystemGuard _video;
    sdl::WindowPtr _window;
    sdl::RendererPtr _renderer;
    GlCalls _gl;
    FrameThrottle _throttle{_gl};
    GlPictureCopy _pictures{_gl};
};

} // namespace engine
