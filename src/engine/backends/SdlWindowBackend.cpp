#include "engine/backends/SdlWindowBackend.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Texture2D.h"

#include <algorithm>
#include <cstdlib> // Required for: std::getenv()
#include <span>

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

std::vector<SDL_Rect> connectedDisplays()
{
    std::vector<SDL_Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0) {
            displays.push_back(bounds);
        }
    }
    return displays;
}

// Centred at the size asked for, unless the remembered place still lies on a display.
WindowGeometry chooseGeometry(int width, int height, const std::optional<WindowGeometry>& remembered)
{
    WindowGeometry geometry{static_cast<int>(SDL_WINDOWPOS_CENTERED),
                            static_cast<int>(SDL_WINDOWPOS_CENTERED), width, height, false};
    if (!remembered) {
        return geometry;
    }
    geometry.fullScreen = remembered->fullScreen;
    if (!remembered->fitsOneOf(connectedDisplays())) {
        log::info(kTag, "the window's last place (%d,%d %dx%d) is on no display now: centred", remembered->x,
                  remembered->y, remembered->width, remembered->height);
        return geometry;
    }
    geometry = *remembered;
    return geometry;
}

} // namespace

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::create(const std::string& title, int width, int height,
                                                           const RendererChoice& choice, std::string& failure,
                                                           const std::optional<WindowGeometry>& remembered)
{
    if (width <= 0 || height <= 0) {
        failure = "refusing a size of ";
        failure += std::to_string(width);
        failure += 'x';
        failure += std::to_string(height);
        return nullptr;
    }
    std::unique_ptr<SdlWindowBackend> backend(new SdlWindowBackend());
    if (!backend->startVideo(failure)) {
        return nullptr;
    }
    const WindowRenderer renderer = choice.renderer;
    log::info(kTag, "%s%s%s", nameOf(renderer), choice.reason.empty() ? "" : ": ", choice.reason.c_str());
    if (!backend->makeWindow(title, chooseGeometry(width, height, remembered), renderer, failure) ||
        !backend->makeRenderer(renderer, failure)) {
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
    // Mesa's software rasterisers accept vsync and never wait for the screen.
    backend->_displayPaces =
        (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && !backend->_software && !backend->_cpuGl;
    backend->refreshSize();
    log::info(kTag, "window %dx%d points, %dx%d pixels on %s%s", backend->_windowed.width,
              backend->_windowed.height, backend->_pixelWidth, backend->_pixelHeight,
              backend->_description.c_str(), backend->isFullScreen() ? ", full screen" : "");
    if (backend->_software && renderer == WindowRenderer::Gl) {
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

bool SdlWindowBackend::makeWindow(const std::string& title, const WindowGeometry& geometry,
                                  WindowRenderer renderer, std::string& failure)
{
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    if (renderer == WindowRenderer::Gl) {
        // GLES 2 first, as on the phone and off screen: SDL's GLES 2 renderer compiles a shader
        // when a frame first needs it, where its desktop GL one compiles them all up front (3 MiB
        // more on Mesa's software GL). The context is asked for before the window exists, so that
        // SDL need not make the window again for it; the desktop GL renderer, if it must take
        // over, does so while the window is still hidden.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        flags |= SDL_WINDOW_OPENGL;
    } else {
        // The software renderer draws into the window's surface, which SDL would otherwise show
        // through a GL texture of its own: GL and LLVM loaded after all.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // Full screen from the start, so that the first frame is drawn at the size it is shown at.
    if (geometry.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    _window.reset(
        SDL_CreateWindow(title.c_str(), geometry.x, geometry.y, geometry.width, geometry.height, flags));
    if (!_window) {
        failure = SDL_GetError();
        return false;
    }
    _windowed = geometry;
    _windowed.fullScreen = false;
    return true;
}

bool SdlWindowBackend::makeRenderer(WindowRenderer renderer, std::string& failure)
{
    struct Attempt
    {
        const char* driver; // nullptr: SDL's choice
        Uint32 flags;
    };
    constexpr Uint32 kGl = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    constexpr Attempt kSoftware = {nullptr, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE};
    const Attempt glFirst[] = {{"opengles2", kGl | SDL_RENDERER_PRESENTVSYNC},
                               {nullptr, kGl | SDL_RENDERER_PRESENTVSYNC},
                               {nullptr, kGl},
                               kSoftware};
    // GL is only the fallback here: SDL makes the window again for it, still hidden.
    const Attempt softwareFirst[] = {
        kSoftware, {"opengles2", kGl | SDL_RENDERER_PRESENTVSYNC}, {nullptr, kGl}};
    const auto attempts = renderer == WindowRenderer::Gl ? std::span<const Attempt>(glFirst)
                                                         : std::span<const Attempt>(softwareFirst);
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

bool SdlWindowBackend::isFullScreen() const
{
    return (SDL_GetWindowFlags(_window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlWindowBackend::setFullScreen(bool fullScreen)
{
    if (fullScreen == isFullScreen()) {
        return true;
    }
    if (fullScreen) {
        _windowed = liveGeometry();
    }
    if (SDL_SetWindowFullscreen(_window.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn(kTag, "cannot %s full screen: %s", fullScreen ? "go" : "leave", SDL_GetError());
        return false;
    }
    log::info(kTag, fullScreen ? "full screen" : "back in a window");
    return true;
}

WindowGeometry SdlWindowBackend::liveGeometry() const
{
    WindowGeometry geometry;
    SDL_GetWindowPosition(_window.get(), &geometry.x, &geometry.y);
    SDL_GetWindowSize(_window.get(), &geometry.width, &geometry.height);
    // SDL gives the drawing area's corner; the window manager places the frame's.
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(_window.get(), &top, &left, nullptr, nullptr) == 0) {
        geometry.x -= left;
        geometry.y -= top;
    }
    return geometry;
}

WindowGeometry SdlWindowBackend::getGeometry() const
{
    if (!isFullScreen()) {
        return liveGeometry();
    }
    WindowGeometry geometry = _windowed;
    geometry.fullScreen = true;
    if (geometry.x == static_cast<int>(SDL_WINDOWPOS_CENTERED) ||
        geometry.y == static_cast<int>(SDL_WINDOWPOS_CENTERED)) {
        // Full screen since the start, never placed: centred on its display.
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(_window.get())), &display) == 0) {
            geometry.x = display.x + (display.w - geometry.width) / 2;
            geometry.y = display.y + (display.h - geometry.height) / 2;
        }
    }
    return geometry;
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
