#include "engine/backends/SdlWindowBackend.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Texture2D.h"

#include <cstdlib> // Required for: std::getenv()

namespace engine {

namespace {

constexpr const char* kTag = "render";

// SDL's video drivers that draw where no player can see. Without a display SDL falls back to
// them by itself, and the game would run for ever in a window that is nowhere.
bool showsNoWindow(const std::string& driver)
{
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// Every other video driver SDL has, in SDL's order, for it to try one after the other. Wayland
// is left out where its library could find no compositor (it would only print an error of its
// own on standard error beside ours).
std::string driversThatShowAWindow()
{
    const bool waylandNamed = std::getenv("WAYLAND_DISPLAY") != nullptr ||
                              std::getenv("WAYLAND_SOCKET") != nullptr ||
                              std::getenv("XDG_RUNTIME_DIR") != nullptr;
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string driver = SDL_GetVideoDriver(i);
        if (showsNoWindow(driver) || (driver == "wayland" && !waylandNamed)) {
            continue;
        }
        if (!list.empty()) {
            list += ',';
        }
        list += driver;
    }
    return list;
}

} // namespace

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::create(const std::string& title, int width, int height,
                                                           std::string& failure)
{
    if (width <= 0 || height <= 0) {
        failure = "refusing a size of ";
        failure += std::to_string(width);
        failure += 'x';
        failure += std::to_string(height);
        return nullptr;
    }
    std::unique_ptr<SdlWindowBackend> backend(new SdlWindowBackend());
    if (!backend->startVideo(failure) || !backend->makeWindow(title, width, height, failure) ||
        !backend->makeRenderer(failure)) {
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(backend->_renderer.get(), &info);
    backend->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    backend->_description = std::string(info.name) +
                            ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? " (window, vsync)" : " (window)");
    if (backend->_gl.load(backend->_renderer.get())) {
        backend->_cpuGl = backend->_gl.rasterisesOnTheCpu();
    }
    backend->refreshSize();
    log::info(kTag, "window %dx%d points, %dx%d pixels on %s", width, height, backend->_pixelWidth,
              backend->_pixelHeight, backend->_description.c_str());
    if (backend->_software) {
        log::warn(kTag, "no GL renderer: drawing with SDL's software renderer");
    }
    return backend;
}

bool SdlWindowBackend::startVideo(std::string& failure)
{
    // A driver named in SDL_VIDEODRIVER wins over the hint.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driversThatShowAWindow().c_str());
    _video = sdl::SubsystemGuard(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!_video.ok()) {
        failure = std::string("no display to show it on (") + SDL_GetError() + ")";
        return false;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver != nullptr && showsNoWindow(driver)) {
        failure = std::string("SDL's ") + driver + " video driver shows none";
        return false;
    }
    return true;
}

bool SdlWindowBackend::makeWindow(const std::string& title, int width, int height, std::string& failure)
{
    // GLES 2 first, as on the phone and off screen: SDL's GLES 2 renderer compiles a shader when a
    // frame first needs it, where its desktop GL one compiles them all up front (3 MiB more on
    // Mesa's software GL). The context is asked for before the window exists, so that SDL need
    // not make the window again for it; the desktop GL renderer, if it must take over, does so
    // while the window is still hidden.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    _window.reset(SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN));
    if (!_window) {
        failure = SDL_GetError();
        return false;
    }
    return true;
}

bool SdlWindowBackend::makeRenderer(std::string& failure)
{
    struct Attempt
    {
        const char* driver; // nullptr: SDL's choice
        Uint32 flags;
    };
    constexpr Uint32 kGl = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    const Attempt attempts[] = {{"opengles2", kGl | SDL_RENDERER_PRESENTVSYNC},
                                {nullptr, kGl | SDL_RENDERER_PRESENTVSYNC},
                                {nullptr, kGl},
                                {nullptr, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE}};
    for (const Attempt& attempt : attempts) {
        // A driver named in SDL_RENDER_DRIVER wins over the hint.
        if (attempt.driver) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, attempt.driver);
        }
        _renderer.reset(SDL_CreateRenderer(_window.get(), -1, attempt.flags));
        if (attempt.driver) {
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        }
        if (_renderer) {
            return true;
        }
        log::info(kTag, "%s renderer with flags 0x%x refused: %s",
                  attempt.driver ? attempt.driver : "default", attempt.flags, SDL_GetError());
    }
    failure = std::string("no renderer for it: ") + SDL_GetError();
    return false;
}

SdlWindowBackend::~SdlWindowBackend()
{
    // The renderer's copies of textures go before it; the members then go in reverse.
    if (_renderer) {
        Texture2D::forgetRenderer(_renderer.get());
    }
}

bool SdlWindowBackend::isHidden() const
{
    return (SDL_GetWindowFlags(_window.get()) & SDL_WINDOW_SHOWN) == 0;
}

void SdlWindowBackend::show()
{
    SDL_ShowWindow(_window.get());
}

bool SdlWindowBackend::refreshSize()
{
    int pixelWidth = 0;
    int pixelHeight = 0;
    int pointWidth = 0;
    int pointHeight = 0;
    SDL_GetRendererOutputSize(_renderer.get(), &pixelWidth, &pixelHeight);
    SDL_GetWindowSize(_window.get(), &pointWidth, &pointHeight);
    const bool changed = pixelWidth != _pixelWidth || pixelHeight != _pixelHeight;
    _pixelWidth = pixelWidth;
    _pixelHeight = pixelHeight;
    _ratioX = pointWidth > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pointWidth) : 1.0f;
    _ratioY = pointHeight > 0 ? static_cast<float>(pixelHeight) / static_cast<float>(pointHeight) : 1.0f;
    if (_gl.hasBlit()) {
        // Asked of the window's own framebuffer, the one bound while no target is.
        SDL_Texture* const target = SDL_GetRenderTarget(_renderer.get());
        SDL_SetRenderTarget(_renderer.get(), nullptr);
        SDL_RenderFlush(_renderer.get());
        _pictures.describeFrame(_gl.framebufferIsBgra(), _pixelHeight);
        SDL_SetRenderTarget(_renderer.get(), target);
    }
    return changed;
}

void SdlWindowBackend::beginFrame()
{
    SDL_SetRenderTarget(_renderer.get(), nullptr);
}

void SdlWindowBackend::present()
{
    SDL_RenderPresent(_renderer.get());
}

bool SdlWindowBackend::readPixels(Image& out)
{
    if (!out.prepareForOverwrite(_pixelWidth, _pixelHeight) ||
        SDL_RenderReadPixels(_renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, out.getData(),
                             _pixelWidth * 4) != 0) {
        log::warn(kTag, "cannot read the window's frame: %s", SDL_GetError());
        return false;
    }
    return true;
}

} // namespace engine
