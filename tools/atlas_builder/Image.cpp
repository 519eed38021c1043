/*
 * Holds the pixel work of the atlas builder, from SDL surface to PNG. Pictures come in as tightly
 * packed RGBA bytes, are combined by drawing over and cutting out, averaged down, copied onto a
 * page and written out. Alpha is straight, so the steps that blend colours weight them by alpha
 * and divide again. Pixel access has no bounds check: drawing over and cutting out clip to the
 * shared area, whereas copying relies on the caller to pass a position where the source fits.
 */
#include "atlas_builder/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h> // Required for: IMG_SavePNG()

#include <algorithm>
#include <cstdio>
#include <memory>

namespace atlas {

namespace {

// Lets a unique_ptr release the surface on every return path, including the error ones.
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

} // namespace

// Both sizes are widened before the multiplication, so the byte count is not computed in int.
Image::Image(int width, int height)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
{
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = 255;
        _pixels[i + 1] = 255;
        _pixels[i + 2] = 255;
        _pixels[i + 3] = 0;
    }
}

// RGBA32 means the byte order R, G, B, A on any endianness, which is what the [3] alpha lookups
// here depend on. The caller keeps ownership of `surface`; a failed conversion yields an empty
// picture, to be tested with empty().
Image Image::fromSurface(SDL_Surface* surface)
{
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        std::fprintf(stderr, "atlas: cannot convert a surface: %s\n", SDL_GetError());
        return Image();
    }
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad its rows, so the pitch, not width * 4, leads from one row to the next.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) +
                          static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4, image.pixel(0, y));
    }
    return image;
}

// The whole source must fit inside this picture at (x, y), since nothing is clipped. Alpha is
// overwritten as well, so transparent source pixels erase what was there.
void Image::copyFrom(const Image& source, int x, int y)
{
    for (int row = 0; row < source._height; ++row) {
        const uint8_t* from = source.pixel(0, row);
        std::copy(from, from + static_cast<size_t>(source._width) * 4, pixel(x, y + row));
    }
}

// Colours are weighted by their coverage and divided by the resulting alpha, because the stored
// alpha is straight. Red at alpha 128 over opaque white gives outA = 1 and green = 255 * (1 -
// 128/255) = 127, so the pixel becomes (255, 127, 127, 255).
void Image::drawOver(const Image& source)
{
    for (int y = 0; y < std::min(_height, source._height); ++y) {
        for (int x = 0; x < std::min(_width, source._width); ++x) {
            const uint8_t* s = source.pixel(x, y);
            uint8_t* d = pixel(x, y);
            const float sa = s[3] / 255.0f;
            const float da = d[3] / 255.0f;
            const float outA = sa + da * (1.0f - sa);
            // Both pixels are fully transparent: skipping them avoids a division by zero and keeps
            // the destination's colour.
            if (outA <= 0.0f) {
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                const float v = (s[c] * sa + d[c] * da * (1.0f - sa)) / outA;
                // The cast truncates, so adding 0.5 first rounds to the nearest level.
                d[c] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
            d[3] = static_cast<uint8_t>(std::clamp(outA * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
}

// Only alpha changes; the colour under the cut remains. Adding 127 rounds the division: alpha 200
// under mask alpha 64 gives keep = 191 and (38200 + 127) / 255 = 150.
void Image::cutOut(const Image& mask)
{
    for (int y = 0; y < std::min(_height, mask._height); ++y) {
        for (int x = 0; x < std::min(_width, mask._width); ++x) {
            uint8_t* d = pixel(x, y);
            const int keep = 255 - mask.pixel(x, y)[3];
            d[3] = static_cast<uint8_t>((d[3] * keep + 127) / 255);
        }
    }
}

// Sizes are divided as integers, so columns and rows beyond the last full block are dropped. A
// factor of 1 or less returns a plain copy.
Image Image::downsample(int factor) const
{
    if (factor <= 1) {
        return *this;
    }
    Image out(_width / factor, _height / factor);
    const int count = factor * factor;
    for (int y = 0; y < out._height; ++y) {
        for (int x = 0; x < out._width; ++x) {
            long sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < factor; ++sy) {
                for (int sx = 0; sx < factor; ++sx) {
                    const uint8_t* p = pixel(x * factor + sx, y * factor + sy);
                    for (int c = 0; c < 3; ++c) {
                        // Weighting by alpha keeps transparent pixels from tinting the result.
                        // With factor 2, one opaque red pixel and three transparent white ones
                        // give pure red at alpha (255 + 2) / 4 = 64, not pink.
                        sum[c] += p[c] * p[3];
                    }
                    sum[3] += p[3];
                }
            }
            uint8_t* d = out.pixel(x, y);
            if (sum[3] == 0) {
                continue; // stays transparent white
            }
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<uint8_t>((sum[c] + sum[3] / 2) / sum[3]);
            }
            d[3] = static_cast<uint8_t>((sum[3] + count / 2) / count);
        }
    }
    return out;
}

// Reads its colours from this same picture, so the frame must already be copied to (x, y). The
// rectangle itself must lie inside the picture.
void Image::extrude(int x, int y, int width, int height, int margin)
{
    for (int step = 1; step <= margin; ++step) {
        for (int row = y; row < y + height; ++row) {
            // Only the margin may run past the picture's border; those columns are left out.
            if (x - step >= 0) {
                std::copy_n(pixel(x, row), 4, pixel(x - step, row));
            }
            if (x + width - 1 + step < _width) {
                std::copy_n(pixel(x + width - 1, row), 4, pixel(x + width - 1 + step, row));
            }
        }
        // Rows after columns, so the corners take the corner pixels.
        for (int col = x - step; col < x + width + step; ++col) {
            if (col < 0 || col >= _width) {
                continue;
            }
            if (y - step >= 0) {
                std::copy_n(pixel(col, y - step + 1), 4, pixel(col, y - step));
            }
            if (y + height - 1 + step < _height) {
                std::copy_n(pixel(col, y + height - 2 + step), 4, pixel(col, y + height - 1 + step));
            }
        }
    }
}

// Each pass gives a colourless pixel the rounded average of those of its eight neighbours that are
// sources. Covered pixels are skipped, so visible colours never change.
void Image::bleedColour(int passes)
{
    const size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    // A pixel is a colour source once it is covered or has been given a colour by a pass.
    std::vector<uint8_t> source(count, 0);
    for (size_t i = 0; i < count; ++i) {
        source[i] = _pixels[i * 4 + 3] > 0 ? 1 : 0;
    }
    for (int pass = 0; pass < passes; ++pass) {
        std::vector<size_t> reached;
        for (int y = 0; y < _height; ++y) {
            for (int x = 0; x < _width; ++x) {
                const size_t index =
                    static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
                if (source[index]) {
                    continue;
                }
                int sum[3] = {0, 0, 0};
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        // The centre pixel is visited too, but it is not a source at this point
                        // and so drops out of its own average.
                        if (nx < 0 || ny < 0 || nx >= _width || ny >= _height ||
                            !source[static_cast<size_t>(ny) * static_cast<size_t>(_width) +
                                    static_cast<size_t>(nx)]) {
                            continue;
                        }
                        const uint8_t* p = pixel(nx, ny);
                        sum[0] += p[0];
                        sum[1] += p[1];
                        sum[2] += p[2];
                        ++n;
                    }
                }
                if (n == 0) {
                    continue;
                }
                uint8_t* d = pixel(x, y);
                for (int c = 0; c < 3; ++c) {
                    // Half the divisor is added to round: neighbours of 10 and 13 give (23 + 1) /
                    // 2 = 12.
                    d[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
                }
                reached.push_back(index);
            }
        }
        // Either no uncoloured pixel is left or there was no covered pixel to start from; further
        // passes could not change anything.
        if (reached.empty()) {
            return;
        }
        // Marked after the pass, so colour spreads by exactly one pixel per pass.
        for (size_t index : reached) {
            source[index] = 1;
        }
    }
}

// The surface uses the same byte order as the picture, so rows are copied unconverted. Returns
// false with a message when the surface or the file cannot be made.
bool Image::savePng(const std::string& path) const
{
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        std::fprintf(stderr, "atlas: cannot make a %dx%d surface: %s\n", _width, _height, SDL_GetError());
        return false;
    }
    for (int y = 0; y < _height; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) +
                    static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
        std::copy(pixel(0, y), pixel(0, y) + static_cast<size_t>(_width) * 4, row);
    }
    if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
        std::fprintf(stderr, "atlas: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace atlas
