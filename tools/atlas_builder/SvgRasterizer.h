// Turns an SVG drawing into pixels through SDL2_image's built-in vector rasteriser. The
// drawing is rendered `supersample` times larger and box-filtered down, which smooths thin
// strokes and curves beyond what the rasteriser's own antialiasing gives.
#pragma once

#include "atlas_builder/Image.h"

#include <string>

namespace atlas {

class SvgRasterizer
{
public:
    explicit SvgRasterizer(int supersample) : _supersample(supersample < 1 ? 1 : supersample) {}

    // An empty image (with a message on standard error) when the file cannot be read or parsed.
    Image rasterize(const std::string& path, int width, int height) const;

private:
    int _supersample;
};

} // namespace atlas
