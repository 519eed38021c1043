// The windowed render backend: a resizable, HiDPI-aware SDL window drawn by the renderer chosen
// for it (RendererChoice). On GL: SDL's GLES 2 renderer (else its default GL one) with vsync when
// the driver offers it, SDL's software renderer as the last fallback, and frames that end with a
// fence that keeps the driver at most a frame behind (FrameThrottle). On software: SDL's software
// renderer on the window's own surface, with no GL loaded at all, GL as the fallback.
// The renderer in use is logged.
//
// A GL window is made for GL from the start (SDL would otherwise destroy it and make another for
// its GL renderer, mapping two windows); a software one without, so that nothing opens GL for it.
// Either opens hidden: show() it once a frame is drawn.
//
// It opens where the player left it when that place still lies on a connected display, else
// centred; full screen is SDL's desktop kind (the display's own mode, no mode switch), and the
// size change it makes reaches the run loop as any resize does.
#pragma once

#include "engine/backends/FrameThrottle.h"
#include "engine/backends/GlCalls.h"
#include "engine/backends/GlPictureCopy.h"
#include "engine/backends/RendererChoice.h"
#include "engine/backends/WindowGeometry.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/render/RenderBackend.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

class SdlWindowBackend : public RenderBackend
{
public:
    // width x height in screen points, drawn by `renderer` (its choice is logged once a display
    // is found). nullptr without a display or a renderer, with the reason in `failure` for the
    // caller's one line (which says what to do instead). A video driver that shows nothing
    // (SDL's offscreen, its fallback without a display) counts as no display.
    // `remembered`, when it lies on a display, gives the place and size instead; its full screen
    // is kept either way.
    static std::unique_ptr<SdlWindowBackend> create(const std::string& title, int width, int height,
                                                    const RendererChoice& renderer, std::string& failure,
                                                    const std::optional<WindowGeometry>& remembered = {});
    ~SdlWindowBackend() override;

    bool isHidden() const;
    void show();
    bool isFullScreen() const;
    // False when SDL refused (logged); the window stays as it was.
    bool setFullScreen(bool fullScreen);
    // Where the window is now; while full screen, the place and size it goes back to.
    WindowGeometry getGeometry() const;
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
    bool presentWaitsForDisplay() const override { return _displayPaces; }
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
    bool makeWindow(const std::string& title, const WindowGeometry& geometry, WindowRenderer renderer,
                    std::string& failure);
    // The window's place as it is now, full screen or not.
    WindowGeometry liveGeometry() const;
    bool makeRenderer(WindowRenderer renderer, std::string& failure);

    int _pixelWidth = 0;
    int _pixelHeight = 0;
    float _ratioX = 1.0f;
    float _ratioY = 1.0f;
    bool _software = false;
    bool _displayPaces = false;
    bool _cpuGl = false;
    std::string _description;
    // Where the window goes back to from full screen (x and y may be SDL's "centred").
    WindowGeometry _windowed;
    // Declared so that they go in reverse: the throttle's fence, renderer, window, video.
    sdl::SubsystemGuard _video;
    sdl::WindowPtr _window;
    sdl::RendererPtr _renderer;
    GlCalls _gl;
    FrameThrottle _throttle{_gl};
    GlPictureCopy _pictures{_gl};
};

} // namespace engine
