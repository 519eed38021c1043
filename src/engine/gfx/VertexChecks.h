// Small checks on SDL's vertices, shared by the code that reshapes quads before they are drawn.
#pragma once

#include <SDL2/SDL.h>

#include <cmath>

namespace engine {

inline bool sameColor(const SDL_Color& a, const SDL_Color& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Position and texture coordinates are numbers: a quad with a NaN or an infinity is left as it is.
inline bool isFinite(const SDL_Vertex& v)
{
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
           std::isfinite(v.tex_coord.y);
}

} // namespace engine
