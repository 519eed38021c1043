/*
 * Measures colours and image regions for screenshot tests. The contrast ratio is built on relative
 * luminance, which first undoes the sRGB encoding of each channel; luma weighs the encoded
 * channels directly, so the two scales must not be mixed. The region functions clip their
 * rectangle, then average pixel by pixel.
 */
#include "support/Contrast.h"

#include <algorithm>
#include <cmath>

namespace engine::test {

namespace {

// Maps 0..255 to 0..1. Values up to 10 take the straight part of the curve, as 10 / 255 is about
// 0.039, and 11 is the first to take the power.
double linear(uint8_t encoded)
{
    const double v = encoded / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(const Color4B& colour)
{
    return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrastRatio(const Color4B& a, const Color4B& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double luma709(const Color4B& colour)
{
    return 0.2126 * colour.r + 0.7152 * colour.g + 0.0722 * colour.b;
}

Color4B meanColour(const Image& image, int x0, int y0, int x1, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.getWidth());
    y1 = std::min(y1, image.getHeight());
    // Checked after clipping, so a rectangle wholly outside the image ends here and the pixel
    // count below is never zero.
    if (x0 >= x1 || y0 >= y1) {
        return Color4B(0, 0, 0, 0);
    }
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color4B p = image.getPixel(x, y);
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            sum[3] += p.a;
        }
    }
    const double n = static_cast<double>((x1 - x0) * (y1 - y0));
    // A mean of 8-bit values cannot exceed 255, so the rounded result fits the cast.
    const auto channel = [n](double total) { return static_cast<uint8_t>(std::lround(total / n)); };
    return Color4B(channel(sum[0]), channel(sum[1]), channel(sum[2]), channel(sum[3]));
}

double meanLuma(const Image& image, int x0, int y0, int x1, int y1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image.getWidth());
    y1 = std::min(y1, image.getHeight());
    if (x0 >= x1 || y0 >= y1) {
        return 0.0;
    }
    double sum = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            sum += luma709(image.getPixel(x, y));
        }
    }
    return sum / static_cast<double>((x1 - x0) * (y1 - y0));
}

} // namespace engine::test
