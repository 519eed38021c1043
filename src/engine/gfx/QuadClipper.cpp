#include "engine/gfx/QuadClipper.h"

#include "engine/gfx/VertexChecks.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>

namespace engine {

namespace {

// A triangle cut by four edges has at most seven corners.
constexpr size_t kMaxCorners = 7;
using Polygon = std::array<SDL_Vertex, kMaxCorners + 1>;

enum class Side
{
    Left,
    Right,
    Top,
    Bottom
};

float coordinate(const SDL_Vertex& v, Side side)
{
    return side == Side::Left || side == Side::Right ? v.position.x : v.position.y;
}

bool inside(const SDL_Vertex& v, Side side, float edge)
{
    const float value = coordinate(v, side);
    return side == Side::Left || side == Side::Top ? value >= edge : value <= edge;
}

// Where the segment from `from` to `to` meets the edge; the coordinate across the edge is set to
// the edge itself, so the piece ends exactly there.
SDL_Vertex crossing(const SDL_Vertex& from, const SDL_Vertex& to, Side side, float edge)
{
    const float a = coordinate(from, side);
    const float b = coordinate(to, side);
    const float t = (edge - a) / (b - a);
    SDL_Vertex v = from;
    v.position.x = from.position.x + t * (to.position.x - from.position.x);
    v.position.y = from.position.y + t * (to.position.y - from.position.y);
    v.tex_coord.x = from.tex_coord.x + t * (to.tex_coord.x - from.tex_coord.x);
    v.tex_coord.y = from.tex_coord.y + t * (to.tex_coord.y - from.tex_coord.y);
    if (side == Side::Left || side == Side::Right) {
        v.position.x = edge;
    } else {
        v.position.y = edge;
    }
    return v;
}

bool allInside(const Polygon& polygon, size_t count, Side side, float edge)
{
    for (size_t i = 0; i < count; ++i) {
        if (!inside(polygon[i], side, edge)) {
            return false;
        }
    }
    return true;
}

// One pass of the polygon against one edge; `out` receives the kept part.
size_t clipAgainst(const Polygon& in, size_t count, Side side, float edge, Polygon& out)
{
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const SDL_Vertex& current = in[i];
        const SDL_Vertex& next = in[(i + 1) % count];
        const bool currentIn = inside(current, side, edge);
        const bool nextIn = inside(next, side, edge);
        if (currentIn) {
            out[kept++] = current;
        }
        if (currentIn != nextIn) {
            out[kept++] = crossing(current, next, side, edge);
        }
    }
    return kept;
}

bool clippable(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c)
{
    return isFinite(a) && isFinite(b) && isFinite(c) && sameColor(a.color, b.color) &&
           sameColor(a.color, c.color);
}

// The triangle's part within the area, as a fan of quads: (p0 p1 p2 p3), (p0 p3 p4 p5), ...
// Each quad's triangles (0 1 2) and (2 3 0) are two triangles of the fan.
void appendClipped(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, const SDL_FRect& area,
                   std::vector<SDL_Vertex>& out)
{
    Polygon first{a, b, c};
    Polygon second{};
    Polygon* polygon = &first;
    Polygon* scratch = &second;
    size_t count = 3;
    const std::pair<Side, float> edges[] = {{Side::Left, area.x},
                                            {Side::Right, area.x + area.w},
                                            {Side::Top, area.y},
                                            {Side::Bottom, area.y + area.h}};
    for (const auto& [side, edge] : edges) {
        // A quad past the target usually crosses one edge only: the other passes would copy.
        if (allInside(*polygon, count, side, edge)) {
            continue;
        }
        count = clipAgainst(*polygon, count, side, edge, *scratch);
        std::swap(polygon, scratch);
    }
    if (count < 3) {
        return;
    }
    const Polygon& kept = *polygon;
    for (size_t corner = 1; corner + 1 < count; corner += 2) {
        out.push_back(kept[0]);
        out.push_back(kept[corner]);
        out.push_back(kept[corner + 1]);
        out.push_back(kept[corner + 2 < count ? corner + 2 : corner + 1]);
    }
}

} // namespace

bool QuadClipper::clip(const SDL_Vertex* quad, const SDL_FRect& area, std::vector<SDL_Vertex>& out)
{
    if (!clippable(quad[0], quad[1], quad[2]) || !clippable(quad[2], quad[3], quad[0])) {
        return false;
    }
    appendClipped(quad[0], quad[1], quad[2], area, out);
    appendClipped(quad[2], quad[3], quad[0], area, out);
    return true;
}

} // namespace engine
