// Cuts large textured quads into pieces that SDL's software renderer can fill.
//
// SDL 2.26's software renderer fills a textured triangle with its texture coordinates in 32-bit
// fixed point: once the triangle's area in pixels times its texel position passes about 2^29, they
// wrap, and it samples the wrong texels or reads outside the texture (a crash). A 1179 x 825
// panel from the far half of a 2048-texel atlas is already past it. The GL renderers have no such
// limit, so only the software renderer's batches go through here. Cutting a quad along its own
// edges keeps the picture: a quad here is a parallelogram whose texture coordinates and colour
// are affine over it, so every piece samples exactly what the whole quad would.
#pragma once

#include <SDL2/SDL.h>

#include <cstddef>
#include <vector>

namespace engine {

class SoftwareQuadSplitter
{
public:
    // `quads` quads of 4 vertices each (bottom-left, bottom-right, top-right, top-left), drawn
    // from a texture of the given size. True when at least one had to be cut; the quads to draw
    // instead are then in vertices() (a quad that needs no cutting is copied as it stands).
    [[nodiscard]] bool split(const SDL_Vertex* quads, size_t count, int textureWidth, int textureHeight);
    const std::vector<SDL_Vertex>& vertices() const { return _vertices; }

private:
    void appendPieces(const SDL_Vertex* quad, int across, int up);

    std::vector<SDL_Vertex> _vertices;
};

} // namespace engine
