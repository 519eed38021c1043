// The few GL calls the renderer makes past SDL's renderer API: a fence per frame that keeps the
// driver from queuing frames without end, a read-back straight into the caller's buffer, the name
// of the GL renderer, and the framebuffer blit that copies still pictures (GlPictureCopy).
// Loaded from the GL library SDL already opened for its GL renderer; for the software renderer
// (or a GL without the calls) load() is false and callers keep to SDL's API.
//
// Each call first makes the renderer's context current (another renderer made or destroyed
// since may have left a different one current, or none); callers flush the renderer's own
// commands first (SDL_RenderFlush).
#pragma once

#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class GlCalls
{
public:
    // Opaque like the GL type.
    struct Sync;

    // False (nothing loaded) unless `renderer` draws through GL or GLES.
    bool load(SDL_Renderer* renderer);
    bool isLoaded() const { return _readPixels != nullptr; }
    // Fences need GL 3.2 or GLES 3 (Mesa hands out ES 3 for an ES 2 request).
    bool hasFences() const { return _fenceSync != nullptr; }

    void finish() const;
    void flush() const;
    Sync* fence() const;
    // Waits until the GPU passed `sync` (unbounded; a lost GPU is not our case) and deletes it.
    void waitAndDelete(Sync* sync) const;
    void deleteSync(Sync* sync) const;
    // RGBA bytes of the bound framebuffer, as GL stores it (a target texture of SDL's: rows from
    // the top).
    void readRgba(int width, int height, void* pixels) const;

    // GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)", "Mali-G76", ...
    const char* rendererName() const;
    // The renderer rasterises on the CPU (Mesa's llvmpipe, softpipe or swrast; SwiftShader), not
    // on a GPU.
    bool rasterisesOnTheCpu() const;

    // Framebuffer blits (GLES 3, which Mesa hands out for an ES 2 request; none on plain GLES 2).
    bool hasBlit() const { return _blitFramebuffer != nullptr; }
    // The bound framebuffer reads back best as BGRA: its pixels are stored in that order.
    bool framebufferIsBgra() const;
    // The GL name of the texture SDL drew `texture` with, bound through SDL; 0 when it has none.
    unsigned textureName(SDL_Texture* texture) const;
    // Makes the texture's storage BGRA of the same size, contents undefined; false (and the
    // storage left as it was) when GL refuses.
    bool storeAsBgra(SDL_Texture* texture, unsigned name, int width, int height) const;
    // A framebuffer object reading the texture; 0 when GL finds it incomplete. The framebuffer
    // bound before stays bound.
    unsigned framebufferReading(unsigned texture) const;
    void deleteFramebuffer(unsigned framebuffer) const;
    // Copies the framebuffer's (0, 0, width, height) onto the bound one's (x0, y0)-(x1, y1), GL's
    // corners (y up): a y0 above y1 turns it upside down. Nearest pixels, colour only.
    void blitFrom(unsigned framebuffer, int width, int height, int x0, int y0, int x1, int y1) const;

private:
    void makeCurrent() const;
    void loadBlit();

    SDL_Window* _window = nullptr;
    // SDL's renderer owns it.
    void* _context = nullptr;
    using VoidFn = void (*)();
    using FenceSyncFn = Sync* (*)(unsigned int, unsigned int);
    using ClientWaitSyncFn = unsigned int (*)(Sync*, unsigned int, uint64_t);
    using DeleteSyncFn = void (*)(Sync*);
    using ReadPixelsFn = void (*)(int, int, int, int, unsigned int, unsigned int, void*);
    using PixelStoreiFn = void (*)(unsigned int, int);
    using GetStringFn = const unsigned char* (*)(unsigned int);
    using GetIntegervFn = void (*)(unsigned int, int*);
    using GetErrorFn = unsigned int (*)();
    using TexImage2DFn = void (*)(unsigned int, int, int, int, int, int, unsigned int, unsigned int,
                                  const void*);
    using GenFramebuffersFn = void (*)(int, unsigned int*);
    using BindFramebufferFn = void (*)(unsigned int, unsigned int);
    using FramebufferTexture2DFn = void (*)(unsigned int, unsigned int, unsigned int, unsigned int, int);
    using CheckFramebufferStatusFn = unsigned int (*)(unsigned int);
    using DeleteFramebuffersFn = void (*)(int, const unsigned int*);
    using BlitFramebufferFn = void (*)(int, int, int, int, int, int, int, int, unsigned int, unsigned int);

    VoidFn _finish = nullptr;
    VoidFn _flush = nullptr;
    FenceSyncFn _fenceSync = nullptr;
    ClientWaitSyncFn _clientWaitSync = nullptr;
    DeleteSyncFn _deleteSync = nullptr;
    ReadPixelsFn _readPixels = nullptr;
    PixelStoreiFn _pixelStorei = nullptr;
    GetStringFn _getString = nullptr;
    GetIntegervFn _getIntegerv = nullptr;
    GetErrorFn _getError = nullptr;
    TexImage2DFn _texImage2D = nullptr;
    GenFramebuffersFn _genFramebuffers = nullptr;
    DeleteFramebuffersFn _deleteFramebuffers = nullptr;
    BindFramebufferFn _bindFramebuffer = nullptr;
    FramebufferTexture2DFn _framebufferTexture2D = nullptr;
    CheckFramebufferStatusFn _checkFramebufferStatus = nullptr;
    BlitFramebufferFn _blitFramebuffer = nullptr;
};

} // namespace engine
