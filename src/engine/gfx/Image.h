// RGBA pixels in memory, 8 bits per channel, straight (not premultiplied) alpha, rows from the
// top. The texture cache decodes files into it, captures read frames back into it, and it
// saves itself as PNG with or without its alpha channel through SDL_image (encoded in memory,
// then written by FileUtils like every other file of ours).
//
// A plain value: copies are deep, moves are cheap, so an image can be handed whole to a worker
// task that saves it while the main thread goes on.
#pragma once

#include "engine/base/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Image
{
public:
    Image() = default;
    // width x height pixels of `fill`; an empty image when either is not positive.
    Image(int width, int height, const Color4B& fill = Color4B(0, 0, 0, 0));

    // Decodes a PNG or JPEG file; false, logged and left empty on failure. The size its header
    // claims is checked first: an image that no texture could hold (TextureLimits) is refused
    // before any room is made for its pixels. Relative names are resolved through FileUtils.
    [[nodiscard]] bool initWithImageFile(const std::string& path);
    // The same, but says why it failed in `failure` instead of logging it: for a worker whose
    // result may never be used, so that the code that uses it logs the reason, on its own thread.
    [[nodiscard]] bool initWithImageFile(const std::string& path, std::string& failure);
    // The same for a file's bytes already in memory; `name` says in the log which file they are.
    // Safe to call from a worker thread.
    [[nodiscard]] bool initWithImageData(const std::string& bytes, const std::string& name);
    [[nodiscard]] bool initWithImageData(const std::string& bytes, const std::string& name,
                                         std::string& failure);
    // What initWithImageFile reads of the file at `fullPath`: empty when it cannot be read,
    // nullopt when it is larger than any image a texture could hold.
    [[nodiscard]] static std::optional<std::string> readImageFile(const std::string& fullPath);
    // Makes the image width x height with whatever pixels it holds, for a caller that writes
    // every pixel next (a frame read back): the storage is kept when the size already matches.
    // False for a size that is not positive.
    [[nodiscard]] bool prepareForOverwrite(int width, int height);
    // Copies the pixels of any SDL surface, converting them to RGBA.
    [[nodiscard]] bool initWithSurface(SDL_Surface* surface);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool isEmpty() const { return _pixels.empty(); }
    // width * height * 4 bytes: R, G, B, A for each pixel, rows from the top.
    const uint8_t* getData() const { return _pixels.data(); }
    uint8_t* getData() { return _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }

    // Transparent black outside the image.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);

    // Writes a PNG at `path` as given (callers build it from the writable directory), 8-bit RGBA
    // or, without alpha, 8-bit RGB, through FileUtils::writeStringToFile: replaced atomically (a
    // failed save leaves the old file), and never through a file or link planted beside it. False
    // (logged) on failure or for an empty image. Safe to call from a worker thread.
    [[nodiscard]] bool saveToFile(const std::string& path, bool withAlpha = true) const;

private:
    [[nodiscard]] bool copySurface(SDL_Surface* surface, std::string& failure);

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace engine
