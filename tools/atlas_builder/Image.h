// An RGBA picture in memory: 8 bits per channel, straight (not premultiplied) alpha, rows from
// the top. The atlas builder composes every frame and the final page in this form and writes
// it through SDL2_image, so the bytes on disk depend only on the pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace atlas {

class Image
{
public:
    Image() = default;
    // A fully transparent white picture (white, so that filtering next to it never darkens).
    Image(int width, int height);

    // Copies any SDL surface, converting its pixel format.
    static Image fromSurface(SDL_Surface* surface);

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }
    uint8_t* pixel(int x, int y)
    {
        return &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    }
    const uint8_t* pixel(int x, int y) const
    {
        return &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    }

    // Copies `source` with its top-left corner at (x, y), replacing what was there.
    void copyFrom(const Image& source, int x, int y);
    // Source-over composition of a picture of the same size.
    void drawOver(const Image& source);
    // Removes coverage where `mask` is opaque (alpha multiplied by 1 - mask alpha).
    void cutOut(const Image& mask);
    // Box filter by an integer factor, averaged in premultiplied form so edges keep their colour.
    Image downsample(int factor) const;
    // Repeats the outermost rows and columns of the rectangle `margin` pixels outward, so that
    // linear filtering at the rectangle's edge samples the frame's own colours.
    void extrude(int x, int y, int width, int height, int margin);
    // Gives fully transparent pixels the colour of an opaque neighbour (alpha stays 0), so that
    // filtering across an antialiased edge does not pull in a foreign colour.
    void bleedColour(int passes);

    bool savePng(const std::string& path) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace atlas
