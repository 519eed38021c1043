// Where frames are drawn: an SDL renderer and the pixels it draws into. The backends are a real
// window (SdlWindowBackend), an off-screen GL target of any size (HeadlessBackend) and SDL's
// software renderer on a surface (SoftwareTarget); the frame renderer draws through each with
// the same code, so a headless frame is what the window would show.
#pragma once

#include <string>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Image;

class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    // The SDL renderer; valid for the backend's whole life.
    virtual SDL_Renderer* getSdlRenderer() const = 0;
    // The frame's size in pixels (the window's drawable size on HiDPI screens).
    virtual int getPixelWidth() const = 0;
    virtual int getPixelHeight() const = 0;
    // Screen points to frame pixels, for mouse input (1 unless the window is HiDPI).
    virtual float getPixelRatioX() const { return 1.0f; }
    virtual float getPixelRatioY() const { return 1.0f; }
    // Makes the frame the render target; called before each frame is drawn.
    virtual void beginFrame() = 0;
    // Shows the frame (a no-op off screen).
    virtual void present() = 0;
    // The frame's commands all went to the driver (after SDL_RenderFlush): a GL backend keeps
    // the driver from queuing frames without end here.
    virtual void frameSubmitted() {}
    // The frame drawn last, rows from the top; false (logged) when it cannot be read. A window
    // must be read before present().
    [[nodiscard]] virtual bool readPixels(Image& out) = 0;
    // Re-reads the frame size after the window was resized; true when it changed.
    virtual bool refreshSize() { return false; }
    // "opengles2 (offscreen)", "software (surface)", ...: for the log and the tests.
    virtual const std::string& getDescription() const = 0;
    virtual bool isSoftware() const = 0;
    // The screen goes on showing the frame presented last until another one is: a frame that
    // would draw exactly the same pixels need not be drawn at all. Off screen every frame is drawn,
    // so that what is measured and read back is a drawn frame.
    virtual bool keepsPresentedFrame() const { return false; }
    // present() blocks until the display takes the frame (vsync a GPU keeps), so the display
    // paces the frames; false where a present returns at once (software rasterisers, off screen).
    virtual bool presentWaitsForDisplay() const { return false; }

    // The frame is rasterised on the CPU: SDL's software renderer, or a GL whose renderer is a
    // software one (Mesa's llvmpipe). There a still picture (Renderer) costs a copy of its pixels
    // where the layers it holds cost filling every one of their pixels; on a GPU both cost next
    // to nothing, and the frame is drawn as it always was.
    virtual bool rasterisesOnTheCpu() const { return isSoftware(); }
    // Still pictures: a backend with a faster way than a textured quad to put a picture onto the
    // frame (a framebuffer blit on GL) readies each picture's texture for it when it is made,
    // before anything is drawn into it, copies it whole onto `where` (target pixels, one texel to
    // one pixel), and lets it go just before the texture is destroyed. The defaults leave the
    // copy to SDL.
    virtual void preparePicture(SDL_Texture* /*picture*/) {}
    virtual bool copyPicture(SDL_Texture* /*picture*/, const SDL_Rect& /*where*/) { return false; }
    virtual void forgetPicture(SDL_Texture* /*picture*/) {}
};

} // namespace engine
