// Plain value types of the engine: points, sizes, rectangles, 2-D affine transforms and colours.
// Everything is in design points with y pointing up, as the scene graph uses them.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares exactly, without a tolerance: results that differ only in their last bit are
    // unequal, and a NaN component makes a value unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }

    static const Vec2 ZERO;
    // The anchors are fractions of a size, not points: with y up, (0, 0) is the bottom left corner
    // and (1, 1) the top right.
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_TOP_RIGHT;
};

// Defined out here because Vec2 is still incomplete inside its own body; `inline` lets each source
// file include the header and share one object. The constants of the types below follow the same
// pattern.
inline constexpr Vec2 Vec2::ZERO{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_BOTTOM_RIGHT{1.0f, 0.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_LEFT{0.0f, 1.0f};
inline constexpr Vec2 Vec2::ANCHOR_TOP_RIGHT{1.0f, 1.0f};

struct Size
{
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }

    static const Size ZERO;
};

inline constexpr Size Size::ZERO{0.0f, 0.0f};

struct Rect
{
    // The bottom left corner while the size is not negative. The far edges are computed from it on
    // each call, so moving the origin moves the whole rectangle.
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    // Edges count as inside, as every hit test of the game expects.
    constexpr bool containsPoint(const Vec2& p) const
    {
        // A rectangle of zero size still contains its own origin. A negative width or height puts
        // the maximum below the minimum, so no point passes.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }

    static const Rect ZERO;
};

inline constexpr Rect Rect::ZERO{0.0f, 0.0f, 0.0f, 0.0f};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform
{
    // (a, b) is where the x unit vector lands and (c, d) where the y one does, before the shift by
    // (tx, ty). These defaults are the identity, which is what an empty `{}` yields below.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f;
    float tx = 0.0f, ty = 0.0f;

    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this * other): apply `other` first, then `this`.
    constexpr AffineTransform operator*(const AffineTransform& o) const
    {
        // Order matters: translation(10, 0) * scaling(2, 2) doubles first and sends (3, 0) to (16,
        // 0), while the product the other way round shifts first and sends it to (26, 0).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    AffineTransform inverse() const
    {
        const float det = a * d - b * c;
        // A zero determinant means the transform flattens the plane, as scaling(0, 1) does, and
        // cannot be undone. The identity comes back then, with no sign to the caller that there
        // was no inverse.
        if (det == 0.0f) {
            return {};
        }
        const float inv = 1.0f / det;
        // The shift is undone in the inverse's own scale: for a doubling followed by a shift of
        // 10, det is 4, a becomes 0.5 and tx becomes -20 / 4 = -5, so 16 goes back to 3.
        return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }

    // Enclosing axis-aligned rectangle of `r` mapped through this transform.
    Rect applyToRect(const Rect& r) const
    {
        // All four corners are needed, since a rotation or a negative scale changes which of them
        // is outermost. A 4 x 2 rectangle at the origin turned 90 degrees clockwise becomes origin
        // (0, -4), size 2 x 4.
        const Vec2 p0 = apply({r.getMinX(), r.getMinY()});
        const Vec2 p1 = apply({r.getMaxX(), r.getMinY()});
        const Vec2 p2 = apply({r.getMinX(), r.getMaxY()});
        const Vec2 p3 = apply({r.getMaxX(), r.getMaxY()});
        const float minX = std::fmin(std::fmin(p0.x, p1.x), std::fmin(p2.x, p3.x));
        const float maxX = std::fmax(std::fmax(p0.x, p1.x), std::fmax(p2.x, p3.x));
        const float minY = std::fmin(std::fmin(p0.y, p1.y), std::fmin(p2.y, p3.y));
        const float maxY = std::fmax(std::fmax(p0.y, p1.y), std::fmax(p2.y, p3.y));
        return {minX, minY, maxX - minX, maxY - minY};
    }

    constexpr bool operator==(const AffineTransform& o) const
    {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    constexpr bool operator!=(const AffineTransform& o) const { return !(*this == o); }

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise on screen (y up), in degrees.
    // Quarter turns are exact (no 6e-17 residue), so a node rotated by 90 degrees keeps integral
    // bounds and hit tests on its edges stay reliable.
    static AffineTransform rotationClockwise(float degrees)
    {
        // These start as the values for 0 degrees; the quarter-turn branches set just what
        // differs.
        float cs = 1.0f;
        float sn = 0.0f;
        const double turns = std::fmod(static_cast<double>(degrees), 360.0);
        // fmod keeps the sign of its first argument, so -90 stays -90 and becomes 270 here, while
        // 450 has already come down to 90. The exact comparisons below rely on this range.
        const double normalized = turns < 0.0 ? turns + 360.0 : turns;
        if (normalized == 0.0) {
            cs = 1.0f;
        } else if (normalized == 90.0) {
            cs = 0.0f;
            sn = 1.0f;
        } else if (normalized == 180.0) {
            cs = -1.0f;
        } else if (normalized == 270.0) {
            cs = 0.0f;
            sn = -1.0f;
        } else {
            const double radians = normalized * 3.14159265358979323846 / 180.0;
            cs = static_cast<float>(std::cos(radians));
            sn = static_cast<float>(std::sin(radians));
        }
        // With y up, b = -sn and c = sn make the turn clockwise: at 90 degrees (1, 0) goes to (0,
        // -1).
        return {cs, -sn, sn, cs, 0, 0};
    }
};

struct Color3B
{
    // Starts white, not the black that zeroed channels would give.
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE;
    static const Color3B BLACK;
};

inline constexpr Color3B Color3B::WHITE{255, 255, 255};
inline constexpr Color3B Color3B::BLACK{0, 0, 0};

struct Color4B
{
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    // The alpha has to be spelled out, so a Color3B does not turn into a Color4B by itself.
    constexpr Color4B(const Color3B& c, uint8_t alpha) : r(c.r), g(c.g), b(c.b), a(alpha) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    static const Color4B WHITE;
    static const Color4B BLACK;
};

inline constexpr Color4B Color4B::WHITE{255, 255, 255, 255};
inline constexpr Color4B Color4B::BLACK{0, 0, 0, 255};

} // namespace engine
