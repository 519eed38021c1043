#include "engine/backends/GlCalls.h"

#include "engine/gfx/SdlHandles.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

constexpr unsigned int kGlVersion = 0x1F02;
constexpr unsigned int kGlRenderer = 0x1F01;
constexpr unsigned int kSyncGpuCommandsComplete = 0x9117;
constexpr unsigned int kSyncFlushCommandsBit = 0x1;
constexpr unsigned int kTimeoutExpired = 0x911B;
constexpr unsigned int kRgba = 0x1908;
constexpr unsigned int kUnsignedByte = 0x1401;
constexpr unsigned int kPackAlignment = 0x0D05;
constexpr uint64_t kWaitSliceNs = 100'000'000;

template <typename Fn> Fn lookUp(const char* name)
{
    return reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
}

// "OpenGL ES 3.2 Mesa 22.3.6" or "4.5 (Compatibility Profile) Mesa 22.3.6".
bool versionHasFences(const char* version)
{
    if (version == nullptr) {
        return false;
    }
    const bool es = std::strncmp(version, "OpenGL ES ", 10) == 0;
    const char* number = es ? version + 10 : version;
    char* end = nullptr;
    const long major = std::strtol(number, &end, 10);
    const long minor = (end && *end == '.') ? std::strtol(end + 1, nullptr, 10) : 0;
    return es ? major >= 3 : (major > 3 || (major == 3 && minor >= 2));
}

// The renderer strings of Mesa's CPU rasterisers ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe",
// "Software Rasterizer", swrast's).
bool namesSoftwareRasteriser(const char* renderer)
{
    if (renderer == nullptr) {
        return false;
    }
    const std::string name(renderer);
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (name.find(software) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

bool GlCalls::load(SDL_Renderer* renderer)
{
    *this = GlCalls();
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    // SDL has no getter for its renderer's context, but binding one of the renderer's textures
    // makes that context current, and then it can be read.
    SDL_Window* const window = SDL_RenderGetWindow(renderer);
    const sdl::TexturePtr probe(
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1));
    if (window == nullptr || !probe || SDL_GL_BindTexture(probe.get(), nullptr, nullptr) != 0) {
        return false;
    }
    SDL_GL_UnbindTexture(probe.get());
    _window = window;
    _context = SDL_GL_GetCurrentContext();
    using GetStringFn = const unsigned char* (*)(unsigned int);
    const auto getString = lookUp<GetStringFn>("glGetString");
    _finish = lookUp<VoidFn>("glFinish");
    _flush = lookUp<VoidFn>("glFlush");
    _readPixels = lookUp<ReadPixelsFn>("glReadPixels");
    _pixelStorei = lookUp<PixelStoreiFn>("glPixelStorei");
    if (!getString || !_finish || !_flush || !_readPixels || !_pixelStorei) {
        *this = GlCalls();
        return false;
    }
    _softwareRasteriser = namesSoftwareRasteriser(reinterpret_cast<const char*>(getString(kGlRenderer)));
    if (versionHasFences(reinterpret_cast<const char*>(getString(kGlVersion)))) {
        _fenceSync = lookUp<FenceSyncFn>("glFenceSync");
        _clientWaitSync = lookUp<ClientWaitSyncFn>("glClientWaitSync");
        _deleteSync = lookUp<DeleteSyncFn>("glDeleteSync");
        if (!_fenceSync || !_clientWaitSync || !_deleteSync) {
            _fenceSync = nullptr;
        }
    }
    return true;
}

void GlCalls::makeCurrent() const
{
    if (SDL_GL_GetCurrentContext() != _context) {
        SDL_GL_MakeCurrent(_window, _context);
    }
}

void GlCalls::finish() const
{
    makeCurrent();
    _finish();
}

void GlCalls::flush() const
{
    makeCurrent();
    _flush();
}

GlCalls::Sync* GlCalls::fence() const
{
    makeCurrent();
    return _fenceSync(kSyncGpuCommandsComplete, 0);
}

void GlCalls::deleteSync(Sync* sync) const
{
    makeCurrent();
    _deleteSync(sync);
}

void GlCalls::waitAndDelete(Sync* sync) const
{
    makeCurrent();
    while (_clientWaitSync(sync, kSyncFlushCommandsBit, kWaitSliceNs) == kTimeoutExpired) {
    }
    _deleteSync(sync);
}

void GlCalls::readRgba(int width, int height, void* pixels) const
{
    makeCurrent();
    _pixelStorei(kPackAlignment, 4);
    _readPixels(0, 0, width, height, kRgba, kUnsignedByte, pixels);
}

} // namespace engine
