/*
 * Renders an SVG drawing through SDL2_image at a multiple of the wanted size and averages it down
 * to get smooth edges. Every failure prints its reason and returns an empty picture, so callers
 * need to test for that.
 */
#include "atlas_builder/SvgRasterizer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h> // Required for: IMG_LoadSizedSVG_RW()

#include <cstdio>
#include <memory>

namespace atlas {

namespace {

struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
// The SVG loader does not close the stream it reads from, so this deleter does.
struct RWopsDeleter
{
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

} // namespace

Image SvgRasterizer::rasterize(const std::string& path, int width, int height) const
{
    std::unique_ptr<SDL_RWops, RWopsDeleter> file(SDL_RWFromFile(path.c_str(), "rb"));
    if (!file) {
        std::fprintf(stderr, "atlas: cannot open %s: %s\n", path.c_str(), SDL_GetError());
        return Image();
    }
    // With a supersample of 3, a 64x64 frame is drawn at 192x192, and each final pixel averages
    // nine samples.
    const int w = width * _supersample;
    const int h = height * _supersample;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(IMG_LoadSizedSVG_RW(file.get(), w, h));
    if (!surface) {
        std::fprintf(stderr, "atlas: cannot rasterise %s: %s\n", path.c_str(), IMG_GetError());
        return Image();
    }
    if (surface->w != w || surface->h != h) {
        // The rasteriser keeps the drawing's aspect ratio; a mismatch means the manifest and
        // the drawing disagree on the frame's shape.
        std::fprintf(stderr, "atlas: %s rasterised to %dx%d instead of %dx%d (check its viewBox)\n",
                     path.c_str(), surface->w, surface->h, w, h);
        return Image();
    }
    // The size check above guarantees exact multiples of the factor, so the reduction gives width
    // x height with no pixels dropped.
    return Image::fromSurface(surface.get()).downsample(_supersample);
}

} // namespace atlas
