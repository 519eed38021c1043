#include "engine/gfx/SoftwareQuadSplitter.h"

#include "engine/gfx/VertexChecks.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Pixels of a quad's bounding box times its furthest texel position that are drawn uncut: 2^27,
// a quarter of where the filler starts to wrap.
constexpr double kUncutLimit = 134217728.0;
// The square side of a piece is chosen for 2^26: its bounding box (at most twice its side
// across and up, when turned) then stays within 2^28.
constexpr double kPieceLimit = 67108864.0;
// A quad reaching far off the target (only a part of it is ever seen) is not cut finer than this
// along a side, so that one stray quad cannot fill the frame's memory.
constexpr int kMaxCutsPerSide = 64;

// The furthest texel position any corner reaches, at least 1.
double texelReach(const SDL_Vertex* quad, int textureWidth, int textureHeight)
{
    double reach = 1.0;
    for (int i = 0; i < 4; ++i) {
        reach = std::max({reach, std::fabs(static_cast<double>(quad[i].tex_coord.x)) * textureWidth + 1.0,
                          std::fabs(static_cast<double>(quad[i].tex_coord.y)) * textureHeight + 1.0});
    }
    return reach;
}

double boundingArea(const SDL_Vertex* quad)
{
    float left = quad[0].position.x;
    float right = left;
    float bottom = quad[0].position.y;
    float top = bottom;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, quad[i].position.x);
        right = std::max(right, quad[i].position.x);
        bottom = std::min(bottom, quad[i].position.y);
        top = std::max(top, quad[i].position.y);
    }
    return static_cast<double>(right - left) * static_cast<double>(top - bottom);
}

double distance(const SDL_FPoint& a, const SDL_FPoint& b)
{
    return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

int cutsAlong(double length, double side)
{
    const double cuts = std::ceil(length / side);
    return static_cast<int>(std::clamp(cuts, 1.0, static_cast<double>(kMaxCutsPerSide)));
}

float mix(float bl, float br, float tr, float tl, float s, float t)
{
    return (1.0f - s) * (1.0f - t) * bl + s * (1.0f - t) * br + s * t * tr + (1.0f - s) * t * tl;
}

Uint8 mixChannel(Uint8 bl, Uint8 br, Uint8 tr, Uint8 tl, float s, float t)
{
    const float value = mix(bl, br, tr, tl, s, t);
    return static_cast<Uint8>(std::clamp(std::lround(value), 0L, 255L));
}

// The point at (s, t) of the quad, s along its bottom edge and t up its left one.
SDL_Vertex pointOf(const SDL_Vertex* q, float s, float t)
{
    SDL_Vertex v;
    v.position.x = mix(q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x, s, t);
    v.position.y = mix(q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y, s, t);
    v.tex_coord.x = mix(q[0].tex_coord.x, q[1].tex_coord.x, q[2].tex_coord.x, q[3].tex_coord.x, s, t);
    v.tex_coord.y = mix(q[0].tex_coord.y, q[1].tex_coord.y, q[2].tex_coord.y, q[3].tex_coord.y, s, t);
    v.color.r = mixChannel(q[0].color.r, q[1].color.r, q[2].color.r, q[3].color.r, s, t);
    v.color.g = mixChannel(q[0].color.g, q[1].color.g, q[2].color.g, q[3].color.g, s, t);
    v.color.b = mixChannel(q[0].color.b, q[1].color.b, q[2].color.b, q[3].color.b, s, t);
    v.color.a = mixChannel(q[0].color.a, q[1].color.a, q[2].color.a, q[3].color.a, s, t);
    return v;
}

} // namespace

bool SoftwareQuadSplitter::split(const SDL_Vertex* quads, size_t count, int textureWidth, int textureHeight)
{
    _vertices.clear();
    bool cut = false;
    for (size_t q = 0; q < count; ++q) {
        const SDL_Vertex* quad = quads + q * 4;
        const bool finite = isFinite(quad[0]) && isFinite(quad[1]) && isFinite(quad[2]) && isFinite(quad[3]);
        const double reach = finite ? texelReach(quad, textureWidth, textureHeight) : 1.0;
        if (!finite || boundingArea(quad) * reach <= kUncutLimit) {
            if (cut) {
                _vertices.insert(_vertices.end(), quad, quad + 4);
            }
            continue;
        }
        if (!cut) {
            // The quads before this one go out as they are.
            _vertices.assign(quads, quad);
            cut = true;
        }
        const double side = std::sqrt(kPieceLimit / reach);
        appendPieces(quad, cutsAlong(distance(quad[0].position, quad[1].position), side),
                     cutsAlong(distance(quad[0].position, quad[3].position), side));
    }
    return cut;
}

void SoftwareQuadSplitter::appendPieces(const SDL_Vertex* quad, int across, int up)
{
    const auto at = [&](int i, int j) {
        return pointOf(quad, static_cast<float>(i) / static_cast<float>(across),
                       static_cast<float>(j) / static_cast<float>(up));
    };
    for (int j = 0; j < up; ++j) {
        for (int i = 0; i < across; ++i) {
            _vertices.push_back(at(i, j));
            _vertices.push_back(at(i + 1, j));
            _vertices.push_back(at(i + 1, j + 1));
            _vertices.push_back(at(i, j + 1));
        }
    }
}

} // namespace engine
