// The few GL calls the renderer makes past SDL's renderer API: a fence per frame that keeps the
// driver from queuing frames without end, and a read-back straight into the caller's buffer.
// Loaded from the GL library SDL already opened for its GL renderer; for the software renderer
// (or a GL without the calls) load() is false and callers keep to SDL's API.
//
// Each call first makes the renderer's context current (another renderer made or destroyed
// since may have left a different one current, or none); callers flush the renderer's own
// commands first (SDL_RenderFlush).
#pragma once

#include <cstdint>

struct SDL_Renderer;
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
    // The context draws on the CPU (Mesa's llvmpipe, softpipe or swrast), not on a GPU.
    bool isSoftwareRasteriser() const { return _softwareRasteriser; }

    void finish() const;
    void flush() const;
    Sync* fence() const;
    // Waits until the GPU passed `sync` (unbounded; a lost GPU is not our case) and deletes it.
    void waitAndDelete(Sync* sync) const;
    void deleteSync(Sync* sync) const;
    // RGBA bytes of the bound framebuffer, as GL stores it (a target texture of SDL's: rows from
    // the top).
    void readRgba(int width, int height, void* pixels) const;

private:
    void makeCurrent() const;

    SDL_Window* _window = nullptr;
    // SDL's renderer owns it.
    void* _context = nullptr;
    using VoidFn = void (*)();
    using FenceSyncFn = Sync* (*)(unsigned int, unsigned int);
    using ClientWaitSyncFn = unsigned int (*)(Sync*, unsigned int, uint64_t);
    using DeleteSyncFn = void (*)(Sync*);
    using ReadPixelsFn = void (*)(int, int, int, int, unsigned int, unsigned int, void*);
    using PixelStoreiFn = void (*)(unsigned int, int);

    VoidFn _finish = nullptr;
    VoidFn _flush = nullptr;
    FenceSyncFn _fenceSync = nullptr;
    bool _softwareRasteriser = false;
    ClientWaitSyncFn _clientWaitSync = nullptr;
    DeleteSyncFn _deleteSync = nullptr;
    ReadPixelsFn _readPixels = nullptr;
    PixelStoreiFn _pixelStorei = nullptr;
};

} // namespace engine
