/*
 * Reaches OpenGL functions through SDL, inside the context that SDL's own renderer uses. load()
 * finds the context and fills the function pointers, and must succeed before the GL wrappers are
 * used; fences and framebuffer blits are optional extras that it adds where the GL version and the
 * renderer allow. Since the context is shared with SDL, the wrappers make it current first, and
 * those that change a texture or framebuffer binding put it back.
 */
#include "engine/backends/GlCalls.h"

#include "engine/gfx/SdlHandles.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace engine {

namespace {

constexpr unsigned int kGlVersion = 0x1F02;
constexpr unsigned int kSyncGpuCommandsComplete = 0x9117;
constexpr unsigned int kSyncFlushCommandsBit = 0x1;
constexpr unsigned int kTimeoutExpired = 0x911B;
constexpr unsigned int kRgba = 0x1908;
constexpr unsigned int kUnsignedByte = 0x1401;
constexpr unsigned int kPackAlignment = 0x0D05;
constexpr unsigned int kRendererName = 0x1F01;
constexpr unsigned int kBgra = 0x80E1;
constexpr unsigned int kTexture2D = 0x0DE1;
constexpr unsigned int kTextureBinding2D = 0x8069;
constexpr unsigned int kFramebuffer = 0x8D40;
constexpr unsigned int kReadFramebuffer = 0x8CA8;
constexpr unsigned int kFramebufferBinding = 0x8CA6;
constexpr unsigned int kReadFramebufferBinding = 0x8CAA;
constexpr unsigned int kColorAttachment0 = 0x8CE0;
constexpr unsigned int kFramebufferComplete = 0x8CD5;
constexpr unsigned int kColorBufferBit = 0x4000;
constexpr unsigned int kNearest = 0x2600;
constexpr unsigned int kImplementationReadFormat = 0x8B9B;
constexpr unsigned int kNoError = 0;
// A tenth of a second. It bounds one wait call, not the whole wait, since waitAndDelete() repeats
// on a timeout.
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
    // The prefix is ten characters long, so for "OpenGL ES 3.2 Mesa 22.3.6" the number starts at
    // "3.2".
    const bool es = std::strncmp(version, "OpenGL ES ", 10) == 0;
    const char* number = es ? version + 10 : version;
    char* end = nullptr;
    const long major = std::strtol(number, &end, 10);
    // strtol stops at the dot, leaving `end` on it: "4.5 (Compatibility Profile)" gives major 4
    // and minor 5. Without a dot the minor version counts as 0.
    const long minor = (end && *end == '.') ? std::strtol(end + 1, nullptr, 10) : 0;
    // Sync objects became core in OpenGL ES 3.0 and in desktop OpenGL 3.2, so "3.1" passes only
    // with the ES prefix.
    return es ? major >= 3 : (major > 3 || (major == 3 && minor >= 2));
}

// The renderer strings of Mesa's CPU rasterisers ("llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe",
// "Software Rasterizer", swrast's).
} // namespace

// Starts from an empty table, so a failed load also forgets the functions and context of an
// earlier renderer. True means the five basic functions were found; fences and blits may still be
// absent.
bool GlCalls::load(SDL_Renderer* renderer)
{
    *this = GlCalls();
    SDL_RendererInfo info{};
    // Comparing six characters accepts "opengl", "opengles" and "opengles2" and turns away the
    // software renderer and other graphics APIs.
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
    // Read while the context made current by the bind above is still current; makeCurrent()
    // returns to it later.
    _context = SDL_GL_GetCurrentContext();
    const auto getString = lookUp<GetStringFn>("glGetString");
    _getString = getString;
    _finish = lookUp<VoidFn>("glFinish");
    _flush = lookUp<VoidFn>("glFlush");
    _readPixels = lookUp<ReadPixelsFn>("glReadPixels");
    _pixelStorei = lookUp<PixelStoreiFn>("glPixelStorei");
    if (!getString || !_finish || !_flush || !_readPixels || !_pixelStorei) {
        *this = GlCalls();
        return false;
    }
    if (versionHasFences(reinterpret_cast<const char*>(getString(kGlVersion)))) {
        _fenceSync = lookUp<FenceSyncFn>("glFenceSync");
        _clientWaitSync = lookUp<ClientWaitSyncFn>("glClientWaitSync");
        _deleteSync = lookUp<DeleteSyncFn>("glDeleteSync");
        // The three are of use only together, so one missing function drops _fenceSync. The load
        // still succeeds, because the basic calls work without fences.
        if (!_fenceSync || !_clientWaitSync || !_deleteSync) {
            _fenceSync = nullptr;
        }
        // The same versions have framebuffer blits; SDL's GLES 2 renderer is the one whose
        // textures are plain 2-D ones that a framebuffer object can read.
        if (std::strcmp(info.name, "opengles2") == 0) {
            loadBlit();
        }
    }
    return true;
}

// Looks up what the BGRA and framebuffer methods need. If one function is missing,
// _blitFramebuffer is cleared, so that this one pointer stands for the whole group; it needs no
// test of its own, being null already when its lookup fails.
void GlCalls::loadBlit()
{
    _getIntegerv = lookUp<GetIntegervFn>("glGetIntegerv");
    _getError = lookUp<GetErrorFn>("glGetError");
    _texImage2D = lookUp<TexImage2DFn>("glTexImage2D");
    _genFramebuffers = lookUp<GenFramebuffersFn>("glGenFramebuffers");
    _deleteFramebuffers = lookUp<DeleteFramebuffersFn>("glDeleteFramebuffers");
    _bindFramebuffer = lookUp<BindFramebufferFn>("glBindFramebuffer");
    _framebufferTexture2D = lookUp<FramebufferTexture2DFn>("glFramebufferTexture2D");
    _checkFramebufferStatus = lookUp<CheckFramebufferStatusFn>("glCheckFramebufferStatus");
    _blitFramebuffer = lookUp<BlitFramebufferFn>("glBlitFramebuffer");
    if (!_getIntegerv || !_getError || !_texImage2D || !_genFramebuffers || !_deleteFramebuffers ||
        !_bindFramebuffer || !_framebufferTexture2D || !_checkFramebufferStatus) {
        _blitFramebuffer = nullptr;
    }
}

void GlCalls::makeCurrent() const
{
    // Switching contexts can be costly, so it is done only when another one is current.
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
    // The flush bit sends the fence to the GPU if it is still queued, as otherwise the wait might
    // never end. Only a timeout repeats the loop: a signalled fence ends it, and so does a failed
    // wait, which would otherwise spin for ever.
    while (_clientWaitSync(sync, kSyncFlushCommandsBit, kWaitSliceNs) == kTimeoutExpired) {
    }
    _deleteSync(sync);
}

void GlCalls::readRgba(int width, int height, void* pixels) const
{
    makeCurrent();
    // A pixel takes 4 bytes, so rows aligned to 4 have no padding and `pixels` needs width *
    // height * 4 bytes: 10 by 2 pixels take 80. GL delivers the bottom row first.
    _pixelStorei(kPackAlignment, 4);
    _readPixels(0, 0, width, height, kRgba, kUnsignedByte, pixels);
}

const char* GlCalls::rendererName() const
{
    if (_getString == nullptr) {
        return "";
    }
    makeCurrent();
    const auto* name = reinterpret_cast<const char*>(_getString(kRendererName));
    return name != nullptr ? name : "";
}

bool GlCalls::rasterisesOnTheCpu() const
{
    const char* name = rendererName();
    // Matched anywhere in the name, since drivers add details: "llvmpipe (LLVM 15.0.6, 256 bits)"
    // counts. Before a load the name is empty and the answer is false.
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"}) {
        if (std::strstr(name, cpu) != nullptr) {
            return true;
        }
    }
    return false;
}

bool GlCalls::framebufferIsBgra() const
{
    makeCurrent();
    int format = 0;
    // If the query fails, `format` stays 0 and the answer is false. The error read afterwards
    // takes away what the query may have raised, so a later check does not find it.
    _getIntegerv(kImplementationReadFormat, &format);
    _getError();
    return static_cast<unsigned>(format) == kBgra;
}

unsigned GlCalls::textureName(SDL_Texture* texture) const
{
    // The bind also makes the renderer's context current, so makeCurrent() is not needed. The name
    // is then read back from the binding; 0 stands for failure.
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) {
        return 0;
    }
    int name = 0;
    _getIntegerv(kTextureBinding2D, &name);
    SDL_GL_UnbindTexture(texture);
    return static_cast<unsigned>(name);
}

bool GlCalls::storeAsBgra(SDL_Texture* texture, unsigned name, int width, int height) const
{
    if (SDL_GL_BindTexture(texture, nullptr, nullptr) != 0) {
        return false;
    }
    int bound = 0;
    _getIntegerv(kTextureBinding2D, &bound);
    // Empties errors left by earlier calls, so that the check after _texImage2D speaks of that
    // call alone.
    while (_getError() != kNoError) {
    }
    bool stored = false;
    // Storage is replaced only if SDL bound the texture the caller named; otherwise another
    // texture would lose its pixels.
    if (static_cast<unsigned>(bound) == name) {
        // A null pointer allocates storage without filling it, so the old contents are gone and
        // the texture must be written before it is drawn. A driver that does not take BGRA raises
        // an error, which becomes false.
        _texImage2D(kTexture2D, 0, static_cast<int>(kBgra), width, height, 0, kBgra, kUnsignedByte, nullptr);
        stored = _getError() == kNoError;
    }
    SDL_GL_UnbindTexture(texture);
    return stored;
}

// Wraps a texture in a new framebuffer so that blitFrom() can read it. The caller owns the result
// and frees it with deleteFramebuffer(); 0 means the driver cannot use the texture this way, and
// nothing is left to free.
unsigned GlCalls::framebufferReading(unsigned texture) const
{
    makeCurrent();
    int previous = 0;
    _getIntegerv(kFramebufferBinding, &previous);
    unsigned framebuffer = 0;
    _genFramebuffers(1, &framebuffer);
    _bindFramebuffer(kFramebuffer, framebuffer);
    _framebufferTexture2D(kFramebuffer, kColorAttachment0, kTexture2D, texture, 0);
    const bool complete = _checkFramebufferStatus(kFramebuffer) == kFramebufferComplete;
    // Restored before the result is acted on, so both outcomes leave SDL drawing to its own
    // target.
    _bindFramebuffer(kFramebuffer, static_cast<unsigned>(previous));
    if (!complete) {
        _deleteFramebuffers(1, &framebuffer);
        return 0;
    }
    return framebuffer;
}

void GlCalls::deleteFramebuffer(unsigned framebuffer) const
{
    makeCurrent();
    _deleteFramebuffers(1, &framebuffer);
}

void GlCalls::blitFrom(unsigned framebuffer, int width, int height, int x0, int y0, int x1, int y1) const
{
    makeCurrent();
    int previousRead = 0;
    _getIntegerv(kReadFramebufferBinding, &previousRead);
    _bindFramebuffer(kReadFramebuffer, framebuffer);
    // Copies the whole source into the given rectangle of the framebuffer bound for drawing, which
    // is left as it was. Swapped corners mirror the image: y0 = height with y1 = 0 turns it upside
    // down. Nearest sampling keeps pixels unblended when the sizes differ.
    _blitFramebuffer(0, 0, width, height, x0, y0, x1, y1, kColorBufferBit, kNearest);
    _bindFramebuffer(kReadFramebuffer, static_cast<unsigned>(previousRead));
}

} // namespace engine
