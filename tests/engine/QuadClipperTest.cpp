// Cutting quads to the target on the CPU: what is kept, where the texture coordinates land, and
// the quads that must go out whole.
#include "engine/gfx/QuadClipper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine::test {
namespace {

using Quad = std::array<SDL_Vertex, 4>;

constexpr SDL_Color kWhite{255, 255, 255, 255};
// The target spans x 0 to 100 and y 0 to 80. With y growing downwards, its bottom edge is y = 80.
constexpr SDL_FRect kTarget{0, 0, 100, 80};

// An axis-aligned quad from (x0, y0) to (x1, y1) showing the whole texture.
Quad rectangle(float x0, float y0, float x1, float y1)
{
    // Corners go round the outline from (x0, y1), so 0 and 2 are opposite, and triangles (0 1 2)
    // and (2 3 0) each cover half. Texture v is 1 at y1 and 0 at y0. The helpers below rely on
    // this order.
    return Quad{SDL_Vertex{{x0, y1}, kWhite, {0, 1}}, SDL_Vertex{{x1, y1}, kWhite, {1, 1}},
                SDL_Vertex{{x1, y0}, kWhite, {1, 0}}, SDL_Vertex{{x0, y0}, kWhite, {0, 0}}};
}

// The quad turned by `degrees` about its centre.
Quad turned(Quad quad, float degrees)
{
    // Corners 0 and 2 are opposite, so their midpoint is the centre. Only positions change below;
    // colours and texture coordinates stay with their corners.
    const float cx = (quad[0].position.x + quad[2].position.x) / 2;
    const float cy = (quad[0].position.y + quad[2].position.y) / 2;
    const float c = std::cos(degrees * 3.14159265f / 180);
    const float s = std::sin(degrees * 3.14159265f / 180);
    for (SDL_Vertex& v : quad) {
        const float x = v.position.x - cx;
        const float y = v.position.y - cy;
        v.position = SDL_FPoint{cx + c * x - s * y, cy + s * x + c * y};
    }
    return quad;
}

double triangleArea(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c)
{
    // Half the cross product of two edges. The absolute value makes the winding irrelevant, and
    // the doubles keep rounding well under the tolerances used below.
    return std::abs((static_cast<double>(b.position.x) - a.position.x) * (c.position.y - a.position.y) -
                    (static_cast<double>(c.position.x) - a.position.x) * (b.position.y - a.position.y)) /
           2;
}

// The area the pieces cover, drawn as quads of triangles (0 1 2) and (2 3 0).
double coveredArea(const std::vector<SDL_Vertex>& pieces)
{
    double area = 0;
    // Writing the bound as q + 3 < size avoids subtracting from an unsigned size, so an empty list
    // gives an area of 0 instead of wrapping round.
    for (size_t q = 0; q + 3 < pieces.size(); q += 4) {
        area += triangleArea(pieces[q], pieces[q + 1], pieces[q + 2]);
        area += triangleArea(pieces[q + 2], pieces[q + 3], pieces[q]);
    }
    return area;
}

// The texture coordinate the whole quad maps to a point (affine, as the quad is a parallelogram).
SDL_FPoint textureAt(const Quad& quad, SDL_FPoint p)
{
    const double ax = quad[1].position.x - quad[0].position.x;
    const double ay = quad[1].position.y - quad[0].position.y;
    const double bx = quad[3].position.x - quad[0].position.x;
    const double by = quad[3].position.y - quad[0].position.y;
    const double px = p.x - quad[0].position.x;
    const double py = p.y - quad[0].position.y;
    // Zero for a quad without area, which would make the divisions below meaningless, so every
    // quad passed in must have some.
    const double det = ax * by - ay * bx;
    // s and t are the fractions of the way from corner 0 towards corners 1 and 3. For
    // rectangle(80, 10, 120, 40) and the point (100, 40), det is 40 * -30 = -1200 and s is 20 *
    // -30 / -1200 = 0.5, so the cut at the target's right edge must show texture x 0.5.
    const double s = (px * by - py * bx) / det;
    const double t = (ax * py - ay * px) / det;
    return SDL_FPoint{
        static_cast<float>(quad[0].tex_coord.x + s * (quad[1].tex_coord.x - quad[0].tex_coord.x) +
                           t * (quad[3].tex_coord.x - quad[0].tex_coord.x)),
        static_cast<float>(quad[0].tex_coord.y + s * (quad[1].tex_coord.y - quad[0].tex_coord.y) +
                           t * (quad[3].tex_coord.y - quad[0].tex_coord.y))};
}

struct ClipCase
{
    const char* name;
    Quad quad;
    // A negative value means no area is given for the case; the bounds and texture checks still
    // run.
    double keptArea;
};

TEST(QuadClipper, KeepsExactlyThePartWithinTheAreaWithTheTextureWhereItWas)
{
    // The last case has its centre at (-8, -8) and a half side of 8.485, so once turned its
    // corners reach 12 from the centre. Its box runs from -20 to 4 and overlaps the target, but
    // the target's corner (0, 0) lies 8 + 8 = 16 away along the axes, beyond 12. Comparing boxes
    // alone would therefore wrongly keep it.
    const ClipCase cases[] = {
        {"inside", rectangle(10, 10, 50, 40), 40.0 * 30},
        {"past the right edge", rectangle(80, 10, 120, 40), 20.0 * 30},
        {"past the top-left corner", rectangle(-10, -20, 30, 20), 30.0 * 20},
        {"larger than the area", rectangle(-50, -50, 150, 130), 100.0 * 80},
        {"turned across the bottom edge", turned(rectangle(40, 60, 60, 100), 45), -1},
        {"wholly outside", rectangle(120, 10, 150, 40), 0},
        {"turned, its box inside the corner but not itself",
         turned(rectangle(-16.485f, -16.485f, 0.485f, 0.485f), 45), 0},
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SDL_Vertex> pieces{SDL_Vertex{}};
        ASSERT_TRUE(QuadClipper::clip(c.quad.data(), kTarget, pieces));
        pieces.erase(pieces.begin()); // what was there before stays
        // Output comes in whole quads. For the cases wholly outside, clip still returns true and
        // adds nothing, which is different from the refusal tested further down.
        EXPECT_EQ(pieces.size() % 4, 0u);
        if (c.keptArea >= 0) {
            EXPECT_NEAR(coveredArea(pieces), c.keptArea, 1e-3);
        }
        for (const SDL_Vertex& v : pieces) {
            EXPECT_GE(v.position.x, kTarget.x);
            EXPECT_LE(v.position.x, kTarget.x + kTarget.w);
            EXPECT_GE(v.position.y, kTarget.y);
            EXPECT_LE(v.position.y, kTarget.y + kTarget.h);
            const SDL_FPoint expected = textureAt(c.quad, v.position);
            EXPECT_NEAR(v.tex_coord.x, expected.x, 1e-5);
            EXPECT_NEAR(v.tex_coord.y, expected.y, 1e-5);
            EXPECT_EQ(v.color.a, 255);
        }
    }
}

TEST(QuadClipper, TurnedQuadAcrossAnEdgeKeepsTheAreaOfItsInnerPart)
{
    // A square of side 20 turned 45 degrees with its centre on the bottom edge: half is kept.
    const Quad quad = turned(rectangle(40, 70, 60, 90), 45);
    std::vector<SDL_Vertex> pieces;
    ASSERT_TRUE(QuadClipper::clip(quad.data(), kTarget, pieces));
    // The whole square is 400, so half is 200. The tolerance is looser than above because the
    // turned corners carry float rounding from the sine and cosine.
    EXPECT_NEAR(coveredArea(pieces), 200.0, 1e-2);
}

TEST(QuadClipper, QuadsThatCannotBeCutExactlyGoOutWhole)
{
    Quad shaded = rectangle(80, 10, 120, 40);
    // One corner differs in colour, so the colour varies across the quad. Both quads here cross
    // the right edge at x = 100, so neither goes uncut merely because it lies inside.
    shaded[2].color = SDL_Color{255, 0, 0, 255};
    Quad broken = rectangle(80, 10, 120, 40);
    broken[1].position.x = std::nanf("");
    for (const Quad* quad : {&shaded, &broken}) {
        std::vector<SDL_Vertex> pieces;
        // False tells the caller to draw the original quad, so nothing may have been added to the
        // output by then; otherwise part of it would be drawn twice.
        EXPECT_FALSE(QuadClipper::clip(quad->data(), kTarget, pieces));
        EXPECT_TRUE(pieces.empty());
    }
}

} // namespace
} // namespace engine::test
