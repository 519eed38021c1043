#include "atlas_builder/TilePainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace atlas {

namespace {

struct Vec
{
    float x;
    float y;
};

float length(Vec v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Signed distances (negative inside), in pixels.
float roundBox(Vec p, float halfWidth, float halfHeight, float radius)
{
    const float qx = std::fabs(p.x) - (halfWidth - radius);
    const float qy = std::fabs(p.y) - (halfHeight - radius);
    const Vec outside = {std::max(qx, 0.0f), std::max(qy, 0.0f)};
    return length(outside) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float circle(Vec p, float radius)
{
    return length(p) - radius;
}

float segment(Vec p, Vec a, Vec b, float halfThickness)
{
    const Vec pa = {p.x - a.x, p.y - a.y};
    const Vec ba = {b.x - a.x, b.y - a.y};
    const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    return length({pa.x - ba.x * h, pa.y - ba.y * h}) - halfThickness;
}

float coverage(float distance)
{
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

float smoothstep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// The motifs, centred on the tile; each returns a coverage in 0..1. Every motif looks the same
// at each quarter turn, like the face around it, because a block's tiles turn with the block in
// the tray while the board's own tiles never turn: a tile must not change its look on landing.
float motif(const std::string& pattern, Vec p)
{
    // The motifs only depend on |x| and |y| and treat them alike, so a quarter turn, which
    // swaps the two and flips a sign, gives back the same picture.
    const Vec a = {std::fabs(p.x), std::fabs(p.y)};
    const Vec m = {std::max(a.x, a.y), std::min(a.x, a.y)};
    if (pattern == "dots") {
        // Four dots on the diagonals.
        return coverage(circle({m.x - 22.0f, m.y - 22.0f}, 9.0f));
    }
    if (pattern == "ring") {
        return coverage(std::fabs(circle(p, 27.0f)) - 5.5f);
    }
    if (pattern == "plus") {
        return coverage(segment(m, {0.0f, 0.0f}, {28.0f, 0.0f}, 6.5f));
    }
    if (pattern == "cross") {
        return coverage(segment(a, {0.0f, 0.0f}, {21.0f, 21.0f}, 6.0f));
    }
    if (pattern == "diamond") {
        const float d = (a.x + a.y - 32.0f) / std::sqrt(2.0f);
        return coverage(std::fabs(d) - 5.0f);
    }
    if (pattern == "square") {
        // An outlined square with a solid centre.
        const float frame = std::fabs(roundBox(p, 30.0f, 30.0f, 6.0f)) - 4.5f;
        const float centre = roundBox(p, 9.0f, 9.0f, 2.0f);
        return coverage(std::min(frame, centre));
    }
    if (pattern == "checker") {
        // Five squares of a 3 x 3 checker: the corners and the middle.
        const float cell = 17.0f;
        const float corner = roundBox({m.x - cell, m.y - cell}, cell * 0.5f, cell * 0.5f, 2.0f);
        const float middle = roundBox(p, cell * 0.5f, cell * 0.5f, 2.0f);
        return coverage(std::min(corner, middle));
    }
    if (pattern == "bullseye") {
        const float ring = std::fabs(circle(p, 30.0f)) - 4.0f;
        const float dot = circle(p, 11.0f);
        return coverage(std::min(ring, dot));
    }
    return 0.0f;
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

uint8_t toByte(float unit)
{
    return static_cast<uint8_t>(std::clamp(unit * 255.0f + 0.5f, 0.0f, 255.0f));
}

// A ring at signed distance d from the face's edge: the light rim over the outer 3 pixels of
// the face, the dark halo over the 3 pixels of the margin outside it, and (for a glow) the wash
// over the rest of the face. Light on a dark tile or cell, dark on a light one: both stay in
// sight whatever lies under them, and as the same rim lies on every tile, the tiles under it
// keep their own colours and their distance from each other.
void paintRing(const TileSpec& spec, float d, uint8_t* px)
{
    constexpr float kRimWidth = 3.0f;
    constexpr float kRimOpacity = 0.85f;
    constexpr float kHaloFrom = 0.5f;
    constexpr float kHaloWidth = 3.0f;
    constexpr float kHaloOpacity = 0.85f;
    const float rim = coverage(std::fabs(d + kRimWidth * 0.5f) - kRimWidth * 0.5f) * kRimOpacity;
    const float halo =
        coverage(std::fabs(d - kHaloFrom - kHaloWidth * 0.5f) - kHaloWidth * 0.5f) * kHaloOpacity;
    const float wash = d < -kRimWidth ? std::min(coverage(d + kRimWidth), 1.0f) * spec.wash : 0.0f;
    const float light = std::max(rim, wash);
    if (halo > light) {
        for (int c = 0; c < 3; ++c) {
            px[c] = toByte(spec.halo[static_cast<size_t>(c)]);
        }
        px[3] = toByte(halo);
        return;
    }
    for (int c = 0; c < 3; ++c) {
        px[c] = toByte(spec.colour[static_cast<size_t>(c)]);
    }
    px[3] = toByte(light);
}

} // namespace

bool TilePainter::knowsPattern(const std::string& pattern)
{
    static const char* const known[] = {"dots",    "ring",   "plus",    "cross",
                                        "diamond", "square", "checker", "bullseye"};
    return pattern.empty() || std::find(std::begin(known), std::end(known), pattern) != std::end(known);
}

Image TilePainter::paint(const TileSpec& spec) const
{
    const int size = _style.size;
    Image image(size, size);
    const float half = static_cast<float>(size) * 0.5f - _style.inset;
    const bool raised = spec.kind == TileKind::Raised;
    auto face = [&](Vec p) { return roundBox(p, half, half, _style.radius); };

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec p = {static_cast<float>(x) + 0.5f - static_cast<float>(size) * 0.5f,
                           static_cast<float>(y) + 0.5f - static_cast<float>(size) * 0.5f};
            const float d = face(p);
            if (spec.kind == TileKind::Ring || spec.kind == TileKind::Glow) {
                paintRing(spec, d, image.pixel(x, y));
                continue;
            }
            const float alpha = coverage(d);
            if (alpha <= 0.0f) {
                continue;
            }
            if (spec.kind == TileKind::Outline) {
                uint8_t* px = image.pixel(x, y);
                px[0] = px[1] = px[2] = 255;
                // A band from 5 to 11 pixels inside the edge, so a ring drawn with it keeps its
                // own rim and halo in sight.
                const float cover = coverage(std::fabs(d + 8.0f) - 3.0f);
                px[3] = toByte(cover);
                continue;
            }
            float rgb[3] = {spec.colour[0], spec.colour[1], spec.colour[2]};

            const float m = motif(spec.pattern, p) * std::fabs(spec.tone);
            const float towards = spec.tone >= 0.0f ? 1.0f : 0.0f;
            for (float& c : rgb) {
                c = mix(c, towards, m);
            }

            // The same all round the edge, so a quarter turn leaves the tile as it was: a raised
            // tile has a lit band just inside a shaded edge (a cushion), a sunken cell a shadow
            // along its edge.
            const float inside = -d;
            const float edge = 1.0f - smoothstep(0.0f, _style.bevel * 0.45f, inside);
            const float band = smoothstep(0.0f, _style.bevel * 0.45f, inside) *
                               (1.0f - smoothstep(_style.bevel * 0.55f, _style.bevel, inside));
            for (float& c : rgb) {
                if (raised) {
                    c = mix(c, 1.0f, _style.light * band);
                    c = mix(c, 0.0f, _style.shade * edge);
                } else {
                    c = mix(c, 0.0f, _style.shade * 0.3f * (edge + 0.5f * band));
                }
            }
            // A thin outline one pixel inside the edge.
            const float outline = 1.0f - smoothstep(0.5f, 2.0f, -d);
            for (float& c : rgb) {
                c = mix(c, 0.0f, _style.rim * outline);
            }
            if (spec.muted > 0.0f) {
                const float grey = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
                for (float& c : rgb) {
                    c = mix(c, grey, spec.muted);
                }
            }

            uint8_t* px = image.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                px[c] = toByte(rgb[c]);
            }
            px[3] = toByte(alpha);
        }
    }
    return image;
}

} // namespace atlas
