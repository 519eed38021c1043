/*
 * Holds pictures in memory as packed RGBA bytes, four per pixel with no padding between rows, and
 * moves them between files, SDL surfaces and single-pixel access. Loading ends in copySurface(),
 * which resets the image, converts other formats and strips row padding. Failures travel up as
 * text: the functions that take a `failure` string fill it in, and their shorter wrappers log it.
 * Saving goes the other way: the pixels are wrapped in a surface and written to a temporary file
 * that is then renamed over the target.
 */
#include "engine/Image.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SdlHandles.h"

#include <SDL2/SDL_image.h>

#include <atomic>
#include <cstdio> // Required for: std::rename(), std::remove()
#include <cstring> // Required for: std::memcpy()
#include <unistd.h> // Required for: getpid(), to keep temporary names apart between processes

namespace engine {

namespace {

constexpr const char* kTag = "image";

std::string temporaryPathFor(const std::string& path)
{
    // The atomic counter keeps names apart between threads of one process. In process 812, "a.png"
    // gives "a.png.tmp-812-0" first, then "a.png.tmp-812-1". The suffix leaves the file in the
    // target's own directory, so the later rename stays within one file system.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

} // namespace

Image::Image(int width, int height, const Color4B& fill)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    _width = width;
    _height = height;
    // Widened before multiplying: 40000 x 20000 x 4 is 3.2 billion, too large for a 32-bit int.
    _pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // resize() has already zeroed the new bytes, so a transparent black fill needs no loop.
    if (fill.r == 0 && fill.g == 0 && fill.b == 0 && fill.a == 0) {
        return;
    }
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = fill.r;
        _pixels[i + 1] = fill.g;
        _pixels[i + 2] = fill.b;
        _pixels[i + 3] = fill.a;
    }
}

// With an unchanged size the old pixels stay in place and nothing is allocated, so the caller has
// to write every pixel itself. A size that is not positive returns false and leaves the image
// untouched.
bool Image::prepareForOverwrite(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    if (width != _width || height != _height) {
        *this = Image(width, height);
    }
    return true;
}

bool Image::initWithImageFile(const std::string& path)
{
    std::string failure;
    if (!initWithImageFile(path, failure)) {
        log::warn(kTag, "%s", failure.c_str());
        return false;
    }
    return true;
}

// The image is reset before loading, so a failed load does not leave the previous picture behind.
// `failure` is written only when the result is false.
bool Image::initWithImageFile(const std::string& path, std::string& failure)
{
    *this = Image();
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    sdl::SurfacePtr surface(IMG_Load(fullPath.c_str()));
    if (!surface) {
        failure = "cannot load image " + path + ": " + IMG_GetError();
        return false;
    }
    if (!copySurface(surface.get(), failure)) {
        failure += " (" + path + ")";
        return false;
    }
    return true;
}

bool Image::initWithSurface(SDL_Surface* surface)
{
    std::string failure;
    if (!copySurface(surface, failure)) {
        log::warn(kTag, "%s", failure.c_str());
        return false;
    }
    return true;
}

bool Image::copySurface(SDL_Surface* surface, std::string& failure)
{
    *this = Image();
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        failure = "empty surface";
        return false;
    }
    // A decoded RGBA PNG is already in our layout: copied once, not converted and copied again.
    sdl::SurfacePtr converted;
    SDL_Surface* rgba = surface;
    // RGBA32 names the byte order in memory, whatever the machine's endianness, which is what lets
    // getPixel() read p[0] to p[3] as r, g, b, a.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        // `converted` owns the new surface until the function returns; `rgba` merely points at it,
        // or at the caller's surface when no conversion was needed.
        rgba = converted.get();
    }
    if (!rgba) {
        failure = "cannot convert a surface of ";
        failure += std::to_string(surface->w);
        failure += 'x';
        failure += std::to_string(surface->h);
        failure += ": ";
        failure += SDL_GetError();
        return false;
    }
    if (SDL_LockSurface(rgba) != 0) {
        failure = std::string("cannot lock a surface: ") + SDL_GetError();
        return false;
    }
    _width = rgba->w;
    _height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    // The pitch is the bytes from one row to the next and may include padding. A surface 3 pixels
    // wide with a pitch of 16 has 12 bytes of pixels per row, so the other branch copies 12 and
    // skips 4 each time.
    if (static_cast<size_t>(rgba->pitch) == rowBytes) {
        _pixels.assign(source, source + rowBytes * static_cast<size_t>(_height));
    } else {
        _pixels.clear();
        _pixels.reserve(rowBytes * static_cast<size_t>(_height));
        for (int y = 0; y < _height; ++y) {
            const uint8_t* row = source + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y);
            _pixels.insert(_pixels.end(), row, row + rowBytes);
        }
    }
    SDL_UnlockSurface(rgba);
    return true;
}

Color4B Image::getPixel(int x, int y) const
{
    // Outside the image the answer is transparent black. An image of width 0 always ends here, so
    // the empty buffer is not read.
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color4B(0, 0, 0, 0);
    }
    // With a width of 10, pixel (2, 1) starts at byte (1 * 10 + 2) * 4 = 48.
    const uint8_t* p =
        _pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& color)
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    uint8_t* p =
        _pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const
{
    if (isEmpty()) {
        log::warn(kTag, "nothing to save into %s: the image is empty", path.c_str());
        return false;
    }
    // SDL only borrows the pixels; the surface never outlives this call.
    sdl::SurfacePtr rgba(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(_pixels.data()), _width,
                                                            _height, 32, _width * 4, SDL_PIXELFORMAT_RGBA32));
    if (!rgba) {
        log::warn(kTag, "cannot save %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    sdl::SurfacePtr rgb;
    // PNG output without alpha needs a three-byte surface; `rgb` stays null otherwise and `rgba`
    // is saved directly.
    if (!withAlpha) {
        rgb.reset(SDL_ConvertSurfaceFormat(rgba.get(), SDL_PIXELFORMAT_RGB24, 0));
        if (!rgb) {
            log::warn(kTag, "cannot save %s: %s", path.c_str(), SDL_GetError());
            return false;
        }
    }
    // A reader (the host sharing the file) never sees a half-written PNG.
    const std::string temporary = temporaryPathFor(path);
    if (IMG_SavePNG(withAlpha ? rgba.get() : rgb.get(), temporary.c_str()) != 0) {
        log::warn(kTag, "cannot write %s: %s", path.c_str(), IMG_GetError());
        std::remove(temporary.c_str());
        return false;
    }
    // The rename replaces an existing target in one step. If it fails, the old file remains and
    // the temporary one is removed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        log::warn(kTag, "cannot replace %s", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace engine
