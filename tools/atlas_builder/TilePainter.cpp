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

// Equilateral triangle pointing up with its centroid at the origin (y grows downward).
float triangle(Vec p, float halfSide)
{
    const float k = std::sqrt(3.0f);
    p.y = -p.y;
    p.x = std::fabs(p.x) - halfSide;
    p.y = p.y + halfSide / k;
    if (p.x + k * p.y > 0.0f) {
        p = {(p.x - k * p.y) / 2.0f, (-k * p.x - p.y) / 2.0f};
    }
    p.x -= std::clamp(p.x, -2.0f * halfSide, 0.0f);
    return p.y < 0.0f ? length(p) : -length(p);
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

// The motifs, centred on the tile; each returns a coverage in 0..1.
float motif(const std::string& pattern, Vec p)
{
    if (pattern == "dots") {
        float best = 1e9f;
        for (int gy = -1; gy <= 1; ++gy) {
            for (int gx = -1; gx <= 1; ++gx) {
                best = std::min(
                    best, circle({p.x - static_cast<float>(gx) * 28.0f, p.y - static_cast<float>(gy) * 28.0f},
                                 6.5f));
            }
        }
        return coverage(best);
    }
    if (pattern == "stripes") {
        // Diagonal bands inside a rounded square.
        const float period = 20.0f;
        const float u = (p.x + p.y) / std::sqrt(2.0f);
        const float m = std::fabs(std::fmod(u + 1000.0f * period, period) - period * 0.5f) - 3.5f;
        return coverage(std::max(m, roundBox(p, 40.0f, 40.0f, 12.0f)));
    }
    if (pattern == "ring") {
        return coverage(std::fabs(circle(p, 27.0f)) - 5.0f);
    }
    if (pattern == "plus") {
        const float a = segment(p, {-26.0f, 0.0f}, {26.0f, 0.0f}, 6.0f);
        const float b = segment(p, {0.0f, -26.0f}, {0.0f, 26.0f}, 6.0f);
        return coverage(std::min(a, b));
    }
    if (pattern == "diamond") {
        const float d = (std::fabs(p.x) + std::fabs(p.y) - 30.0f) / std::sqrt(2.0f);
        return coverage(std::fabs(d) - 4.5f);
    }
    if (pattern == "bars") {
        float best = 1e9f;
        for (int i = -1; i <= 1; ++i) {
            best = std::min(best, segment(p, {-26.0f, static_cast<float>(i) * 18.0f},
                                          {26.0f, static_cast<float>(i) * 18.0f}, 4.0f));
        }
        return coverage(best);
    }
    if (pattern == "checker") {
        // Five squares of a 3 x 3 checker: the corners and the middle.
        const float cell = 17.0f;
        const int cx = static_cast<int>(std::floor(p.x / cell + 0.5f));
        const int cy = static_cast<int>(std::floor(p.y / cell + 0.5f));
        if (((cx + cy) & 1) != 0 || std::abs(cx) > 1 || std::abs(cy) > 1) {
            return 0.0f;
        }
        return coverage(roundBox({p.x - static_cast<float>(cx) * cell, p.y - static_cast<float>(cy) * cell},
                                 cell * 0.5f, cell * 0.5f, 2.0f));
    }
    if (pattern == "triangle") {
        return coverage(std::fabs(triangle({p.x, p.y}, 30.0f)) - 4.5f);
    }
    return 0.0f;
}

float mix(float a, float b, float t)
{
    return a + (b - a) * t;
}

} // namespace

bool TilePainter::knowsPattern(const std::string& pattern)
{
    static const char* const known[] = {"dots",    "stripes", "ring",    "plus",
                                        "diamond", "bars",    "checker", "triangle"};
    return pattern.empty() || std::find(std::begin(known), std::end(known), pattern) != std::end(known);
}

Image TilePainter::paint(const TileSpec& spec) const
{
    const int size = _style.size;
    Image image(size, size);
    const float half = static_cast<float>(size) * 0.5f - _style.inset;
    const bool raised = spec.kind == TileKind::Raised;
    // Light falls from the top left; a sunken cell is lit on its lower right instead.
    const Vec light = {-0.6f, -0.8f};
    auto face = [&](Vec p) { return roundBox(p, half, half, _style.radius); };

    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Vec p = {static_cast<float>(x) + 0.5f - static_cast<float>(size) * 0.5f,
                           static_cast<float>(y) + 0.5f - static_cast<float>(size) * 0.5f};
            const float d = face(p);
            const float alpha = coverage(d);
            if (alpha <= 0.0f) {
                continue;
            }
            float rgb[3] = {spec.colour[0], spec.colour[1], spec.colour[2]};

            const float m = motif(spec.pattern, p) * std::fabs(spec.tone);
            const float towards = spec.tone >= 0.0f ? 1.0f : 0.0f;
            for (float& c : rgb) {
                c = mix(c, towards, m);
            }

            // Outward normal from the distance field's gradient.
            const float e = 0.5f;
            Vec n = {face({p.x + e, p.y}) - face({p.x - e, p.y}),
                     face({p.x, p.y + e}) - face({p.x, p.y - e})};
            const float len = length(n);
            n = len > 0.0f ? Vec{n.x / len, n.y / len} : Vec{0.0f, 0.0f};
            float facing = n.x * light.x + n.y * light.y; // > 0 on the lit side
            if (!raised) {
                facing = -facing * 0.5f;
            }
            const float rimWeight = 1.0f - smoothstep(0.0f, _style.bevel, -d);
            for (float& c : rgb) {
                if (facing > 0.0f) {
                    c = mix(c, 1.0f, _style.light * facing * rimWeight);
                } else {
                    c = mix(c, 0.0f, _style.shade * -facing * rimWeight);
                }
            }
            // A thin outline one pixel inside the edge.
            const float outline = 1.0f - smoothstep(0.5f, 2.0f, -d);
            for (float& c : rgb) {
                c = mix(c, 0.0f, _style.rim * outline);
            }

            uint8_t* px = image.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                px[c] = static_cast<uint8_t>(std::clamp(rgb[c] * 255.0f + 0.5f, 0.0f, 255.0f));
            }
            px[3] = static_cast<uint8_t>(std::clamp(alpha * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
    return image;
}

} // namespace atlas
