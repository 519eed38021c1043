#include "engine/backends/HeadlessBackend.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/Texture2D.h"
#include "engine/render/SoftwareTarget.h"

namespace engine {

namespace {

constexpr const char* kTag = "render";

// The video subsystem on SDL's offscreen driver, unless video already runs (a windowed game
// taking a headless capture keeps its own driver).
sdl::SubsystemGuard startOffscreenVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return sdl::SubsystemGuard(SDL_INIT_VIDEO);
    }
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    sdl::SubsystemGuard video(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!video.ok()) {
        log::info(kTag, "no offscreen video driver: %s", SDL_GetError());
    }
    return video;
}

} // namespace

std::unique_ptr<RenderBackend> HeadlessBackend::create(int width, int height, Mode mode)
{
    if (width <= 0 || height <= 0) {
        log::error(kTag, "refusing a headless target of %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<RenderBackend> backend;
    if (mode == Mode::PreferGl) {
        std::unique_ptr<HeadlessBackend> gl(new HeadlessBackend());
        if (gl->initGl(width, height)) {
            backend = std::move(gl);
        }
    }
    if (!backend) {
        backend = SoftwareTarget::create(width, height);
    }
    if (backend) {
        log::info(kTag, "headless %dx%d on %s", width, height, backend->getDescription().c_str());
    }
    return backend;
}

HeadlessBackend::~HeadlessBackend()
{
    // The renderer's copies of textures go before it; the members then go in reverse.
    _target.reset();
    if (_renderer) {
        Texture2D::forgetRenderer(_renderer.get());
    }
}

bool HeadlessBackend::initGl(int width, int height)
{
    _video = startOffscreenVideo();
    if (!_video.ok()) {
        return false;
    }
    for (const char* driver : {"opengles2", "opengl"}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        // The context the renderer will ask for, set before the window exists: otherwise SDL
        // makes the window again for it, loading and unloading the GL driver twice.
        const bool es = std::string(driver) == "opengles2";
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);
        // The window only carries the GL context; frames go into the target texture.
        sdl::WindowPtr window(SDL_CreateWindow("vexel-headless", SDL_WINDOWPOS_UNDEFINED,
                                               SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                               SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
        sdl::RendererPtr renderer;
        if (window) {
            renderer.reset(
                SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
        }
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_RendererInfo info{};
        if (!renderer || SDL_GetRendererInfo(renderer.get(), &info) != 0 ||
            (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
            log::info(kTag, "no %s renderer off screen: %s", driver, SDL_GetError());
            continue;
        }
        sdl::TexturePtr target(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32,
                                                 SDL_TEXTUREACCESS_TARGET, width, height));
        if (!target) {
            log::info(kTag, "no %dx%d target on %s: %s", width, height, driver, SDL_GetError());
            continue;
        }
        _window = std::move(window);
        _renderer = std::move(renderer);
        _target = std::move(target);
        if (_gl.load(_renderer.get())) {
            _cpuGl = _gl.rasterisesOnTheCpu();
        }
        _width = width;
        _height = height;
        _description = std::string(info.name) + " (offscreen)";
        return true;
    }
    _video = sdl::SubsystemGuard();
    return false;
}

void HeadlessBackend::beginFrame()
{
    SDL_SetRenderTarget(_renderer.get(), _target.get());
}

bool HeadlessBackend::readPixels(Image& out)
{
    if (!_gl.isLoaded()) {
        return readWithSdl(_renderer.get(), _target.get(), out);
    }
    // SDL's own read-back goes through a fresh buffer of its own and a copy: GL reads straight
    // into the image, once the target is bound and the renderer's commands are flushed.
    SDL_Renderer* const renderer = _renderer.get();
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, _target.get());
    if (!out.prepareForOverwrite(_width, _height)) {
        SDL_SetRenderTarget(renderer, previous);
        log::warn(kTag, "cannot read a headless frame of %dx%d", _width, _height);
        return false;
    }
    SDL_RenderFlush(renderer);
    _gl.readRgba(_width, _height, out.getData());
    SDL_SetRenderTarget(renderer, previous);
    return true;
}

} // namespace engine
