// Cuts a quad down to the part of it inside a rectangle, on the CPU.
//
// Mesa's software GL sends a whole draw call through its slow clipping path as soon as one of its
// triangles reaches past the target's edge, so a quad that does goes out already cut to the edge
// and can share a call with every other quad. Each of the quad's two triangles is cut on its own:
// within a triangle texture coordinates are affine, so the cut pieces sample exactly what the
// triangle did, and the diagonal between the two stays where it was. Colours are not interpolated
// (they are 8-bit, a new corner would round): a triangle whose corners differ in colour is not cut.
#pragma once

#include <SDL2/SDL.h>

#include <vector>

namespace engine {

class QuadClipper
{
public:
    // quad: bottom-left, bottom-right, top-right, top-left. When the quad can be cut exactly,
    // appends what of it lies within `area` to `out` as quads of the same layout (a piece may have
    // a corner twice, drawing nothing of that triangle) and returns true; nothing is appended when
    // the quad lies wholly outside. False leaves `out` as it was: the quad must go out whole.
    [[nodiscard]] static bool clip(const SDL_Vertex* quad, const SDL_FRect& area,
                                   std::vector<SDL_Vertex>& out);
};

} // namespace engine
