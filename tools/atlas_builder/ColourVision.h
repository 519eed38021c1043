// How a colour looks in greyscale and to players with a colour-vision deficiency, so that the
// atlas builder and the tests of the drawn board judge the tile colours by the same numbers.
//
// Greyscale is Rec. 709 luma of the 8-bit (gamma-encoded) channels. The deficiencies are
// simulated with the matrices of Machado, Oliveira and Fernandes (2009) at severity 1.0
// (protanopia, deuteranopia, tritanopia), applied to linear-light sRGB and encoded again. Header
// only: the tests include it without linking the builder.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace colour_vision {

enum class Vision
{
    Normal,
    Protanopia,
    Deuteranopia,
    Tritanopia,
};

inline constexpr std::array<Vision, 4> kVisions = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                                   Vision::Tritanopia};

inline const char* visionName(Vision vision)
{
    switch (vision) {
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Tritanopia:
        return "tritanopia";
    case Vision::Normal:
        break;
    }
    return "normal vision";
}

using Rgb = std::array<double, 3>; // 0..255, gamma-encoded

// A tile is judged by its face: the cell without this margin on each side (design units, which
// are the atlas's pixels), so the gap between neighbours, the same for every tile, does not
// water the differences down.
inline constexpr int kFaceInset = 10;

inline double luma709(const Rgb& c)
{
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}

inline double toLinear(double encoded)
{
    const double v = encoded / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline double toEncoded(double linear)
{
    const double v = std::clamp(linear, 0.0, 1.0);
    return 255.0 * (v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055);
}

inline Rgb simulate(const Rgb& c, Vision vision)
{
    using Matrix = std::array<std::array<double, 3>, 3>;
    static constexpr Matrix kProtanopia = {
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
    static constexpr Matrix kDeuteranopia = {
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
    static constexpr Matrix kTritanopia = {
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};
    const Matrix* m = nullptr;
    switch (vision) {
    case Vision::Protanopia:
        m = &kProtanopia;
        break;
    case Vision::Deuteranopia:
        m = &kDeuteranopia;
        break;
    case Vision::Tritanopia:
        m = &kTritanopia;
        break;
    case Vision::Normal:
        return c;
    }
    const Rgb linear = {toLinear(c[0]), toLinear(c[1]), toLinear(c[2])};
    Rgb out{};
    for (size_t row = 0; row < 3; ++row) {
        const double mixed = (*m)[row][0] * linear[0] + (*m)[row][1] * linear[1] + (*m)[row][2] * linear[2];
        out[row] = toEncoded(mixed);
    }
    return out;
}

// Luma of a colour as a player with `vision` sees it.
inline double seenLuma(const Rgb& c, Vision vision)
{
    return luma709(simulate(c, vision));
}

} // namespace colour_vision
