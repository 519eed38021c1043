/*
 * Turns PNG or JPEG bytes and SDL surfaces into a plain buffer of RGBA pixels, and encodes such a
 * buffer back to PNG. A load runs from file to bytes to decoded surface, and copySurface() fills
 * the buffer as the last step. Every load empties the image first, so one that fails leaves it
 * empty. The variants that take a failure string hand the reason to the caller; those without it
 * log the reason. Saving encodes into memory and passes the finished bytes to FileUtils.
 */
#include "engine/gfx/Image.h"

#include "engine/base/Log.h"
#include "engine/gfx/ImageHeader.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/gfx/TextureLimits.h"
#include "engine/io/FileUtils.h"

#include <SDL2/SDL_image.h>

#include <climits> // Required for: INT_MAX, the most SDL reads from memory at once
#include <cstring> // Required for: std::memcpy()
#include <new> // Required for: std::bad_alloc, kept from unwinding through SDL_image
#include <optional>
#include <string>

namespace engine {

namespace {

constexpr const char* kTag = "image";

// The most bytes an image file of a texture's largest side may take: more than its pixels at 4
// bytes each stored without any compression, with everything the format adds around them.
size_t largestFileBytes()
{
    // Widened before multiplying, as the product can pass the range of an int. A side of 4096
    // gives 4096 * 4096 * 5 + 1048576 = 84934656 bytes.
    const auto side = static_cast<size_t>(TextureLimits::getMaxSide());
    return side * side * 5 + (size_t{1} << 20);
}

// An SDL stream that writes into a string, so that a PNG is encoded in memory and then written
// the one way every file of ours is written.
class StringStream
{
public:
    // Keeps a reference, so the string must outlive this object as well as the stream.
    explicit StringStream(std::string& bytes) : _bytes(bytes) {}

    // Owned by the caller (SDL_RWclose frees it); it writes into this object, which must outlive it.
    [[nodiscard]] SDL_RWops* open()
    {
        // SDL hands out a bare structure here, so the type, all five callbacks and the link back
        // to this object have to be set by hand.
        SDL_RWops* stream = SDL_AllocRW();
        if (stream == nullptr) {
            return nullptr;
        }
        stream->type = SDL_RWOPS_UNKNOWN;
        // The callbacks are plain function pointers and can capture nothing; each finds its object
        // through of().
        stream->size = [](SDL_RWops* self) { return static_cast<Sint64>(of(self)._bytes.size()); };
        stream->seek = [](SDL_RWops* self, Sint64 offset, int whence) {
            return of(self).seek(offset, whence);
        };
        // Write-only: a read reports zero items.
        stream->read = [](SDL_RWops*, void*, size_t, size_t) { return size_t{0}; };
        stream->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) {
            return of(self).write(data, size, count);
        };
        // Frees only SDL's structure. The bytes stay in the string, which belongs to whoever made
        // it.
        stream->close = [](SDL_RWops* self) {
            SDL_FreeRW(self);
            return 0;
        };
        stream->hidden.unknown.data1 = this;
        return stream;
    }

private:
    static StringStream& of(SDL_RWops* stream)
    {
        return *static_cast<StringStream*>(stream->hidden.unknown.data1);
    }

    Sint64 seek(Sint64 offset, int whence)
    {
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? static_cast<Sint64>(_position)
                                                    : static_cast<Sint64>(_bytes.size());
        // Refuses a position before the start: from position 10, an offset of -12 is less than -10
        // and fails. Comparing before adding keeps the sum below from going negative.
        if (offset < -base) {
            return -1;
        }
        // May lie past the end; the next write then grows the string and fills the gap with zero
        // bytes.
        _position = static_cast<size_t>(base + offset);
        return static_cast<Sint64>(_position);
    }

    size_t write(const void* data, size_t size, size_t count)
    {
        // Dividing first catches a size * count that would wrap around and pass as a small number.
        if (size == 0 || count > SIZE_MAX / size) {
            return 0;
        }
        const size_t bytes = size * count;
        try {
            // Grows only by what passes the end, so a write after seeking back overwrites in
            // place. With 10 bytes held and the position at 8, writing 4 makes the string 12 long.
            if (_bytes.size() < _position + bytes) {
                _bytes.resize(_position + bytes);
            }
        } catch (const std::bad_alloc&) {
            return 0; // SDL_image sees a failed write
        }
        // The address is taken after the resize, which may have moved the string's storage.
        std::memcpy(_bytes.data() + _position, data, bytes);
        _position += bytes;
        // SDL expects the number of items written, not of bytes.
        return count;
    }

    std::string& _bytes;
    // Where the next write lands, counted in bytes from the start of the string.
    size_t _position = 0;
};

} // namespace

// A width or height of zero or less leaves the image empty.
Image::Image(int width, int height, const Color4B& fill)
{
    if (width <= 0 || height <= 0) {
        return;
    }
    _width = width;
    _height = height;
    // Four bytes a pixel, rows without padding: 2 by 3 pixels take 24 bytes. The casts keep the
    // product from overflowing an int.
    _pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The resized buffer already holds zeros, which is transparent black, so that fill needs no
    // second pass.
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

bool Image::prepareForOverwrite(int width, int height)
{
    if (width <= 0 || height <= 0) {
        return false;
    }
    // An image that already has the size keeps its buffer and its old pixels, which saves an
    // allocation. The caller must therefore write every pixel and not count on a cleared image.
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

bool Image::initWithImageFile(const std::string& path, std::string& failure)
{
    *this = Image();
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    const std::optional<std::string> bytes = readImageFile(fullPath);
    // No value means too large, while an empty string means there was nothing to read; the two get
    // different messages.
    if (!bytes) {
        failure = "cannot load image " + path + ": the file is larger than any image a texture can hold";
        return false;
    }
    if (bytes->empty()) {
        failure = "cannot load image " + path + ": missing, empty or not a file";
        return false;
    }
    return initWithImageData(*bytes, path, failure);
}

std::optional<std::string> Image::readImageFile(const std::string& fullPath)
{
    std::optional<std::string> bytes =
        FileUtils::getInstance()->getStringFromFileWithin(fullPath, largestFileBytes());
    // The limit above can exceed what an int holds: a side of 32768 would allow over 5 billion
    // bytes.
    if (bytes && bytes->size() > static_cast<size_t>(INT_MAX)) {
        return std::nullopt; // more than SDL reads from memory
    }
    return bytes;
}

// The name serves only the messages; nothing is opened by it.
bool Image::initWithImageData(const std::string& bytes, const std::string& name)
{
    std::string failure;
    if (!initWithImageData(bytes, name, failure)) {
        log::warn(kTag, "%s", failure.c_str());
        return false;
    }
    return true;
}

bool Image::initWithImageData(const std::string& bytes, const std::string& name, std::string& failure)
{
    *this = Image();
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::optional<ImageHeader> header = ImageHeader::read(data, bytes.size());
    if (!header) {
        failure = "cannot load image " + name + ": not a PNG or JPEG file";
        return false;
    }
    // Believed only once it is known to fit: the decoder makes room for what the header claims.
    if (!TextureLimits::allows(header->width, header->height)) {
        failure = "cannot load image " + name + ": it claims " + std::to_string(header->width) + "x" +
                  std::to_string(header->height) + " pixels, beyond " +
                  std::to_string(TextureLimits::getMaxSide()) + " on a side";
        return false;
    }
    // Checked here as well as in readImageFile(), since the bytes may come straight from a caller.
    // Without it the cast to int below could turn the size into a wrong one.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        failure = "cannot load image " + name + ": " + std::to_string(bytes.size()) +
                  " bytes are more than SDL reads";
        return false;
    }
    // The stream reads straight from bytes without copying them, so they must stay put until
    // decoding is done. The 1 has SDL_image close the stream whether or not it succeeds, and the
    // header's type selects the decoder.
    sdl::SurfacePtr surface(
        IMG_LoadTyped_RW(SDL_RWFromConstMem(data, static_cast<int>(bytes.size())), 1, header->typeName()));
    if (!surface) {
        failure = "cannot load image " + name + ": " + IMG_GetError();
        return false;
    }
    // The limits were checked against the header's size alone, so a surface of another size has
    // not been checked and is refused.
    if (surface->w != header->width || surface->h != header->height) {
        failure = "cannot load image " + name + ": it decodes to " + std::to_string(surface->w) + "x" +
                  std::to_string(surface->h) + " pixels, not the " + std::to_string(header->width) + "x" +
                  std::to_string(header->height) + " it claims";
        return false;
    }
    if (!copySurface(surface.get(), failure)) {
        // copySurface() does not know the name, so it is added to its reason here.
        failure += " (" + name + ")";
        return false;
    }
    return true;
}

// The pixels are copied and the surface stays the caller's to free.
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
    // Points at either the caller's surface or the converted one and owns neither; converted frees
    // its surface on every way out.
    SDL_Surface* rgba = surface;
    // RGBA32 means the bytes r, g, b, a in memory order on any machine, which is the order
    // getPixel() and setPixel() use.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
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
    // SDL requires the lock before the pixels of some surfaces, such as run-length encoded ones,
    // may be read.
    if (SDL_LockSurface(rgba) != 0) {
        failure = std::string("cannot lock a surface: ") + SDL_GetError();
        return false;
    }
    // Set only now that no check can fail any more, so a refused surface leaves the size at zero.
    _width = rgba->w;
    _height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(_width) * 4;
    const auto* source = static_cast<const uint8_t*>(rgba->pixels);
    // SDL may pad its rows. At width 3 a row has 12 bytes, and with a pitch of 16 one block copy
    // would carry 4 stray bytes into each row, so padded rows are copied one by one.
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

// A position outside the image reads as transparent black, so callers may sample past the edges.
Color4B Image::getPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return Color4B(0, 0, 0, 0);
    }
    // Row by row from the top: in an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 =
    // 92.
    const uint8_t* p =
        _pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

// Writes outside the image are ignored, so a shape may be drawn partly over the edge.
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
    // Stays empty when alpha is kept. Otherwise it holds a copy with the alpha byte dropped and
    // the colours as stored, not blended onto a background.
    sdl::SurfacePtr rgb;
    if (!withAlpha) {
        rgb.reset(SDL_ConvertSurfaceFormat(rgba.get(), SDL_PIXELFORMAT_RGB24, 0));
        if (!rgb) {
            log::warn(kTag, "cannot save %s: %s", path.c_str(), SDL_GetError());
            return false;
        }
    }
    // Declared in this order so that they are destroyed in reverse: the stream closes first, while
    // the object and the string it points to still exist.
    std::string png;
    StringStream stream(png);
    const sdl::FilePtr output(stream.open());
    // The 0 leaves the stream open for output to close; a 1 would free it twice.
    if (!output || IMG_SavePNG_RW(withAlpha ? rgba.get() : rgb.get(), output.get(), 0) != 0) {
        log::warn(kTag, "cannot encode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    // Written as every file of ours is: a reader (the host sharing the picture) never sees half
    // of it, and nothing planted under a temporary name is written through.
    return FileUtils::getInstance()->writeStringToFile(png, path);
}

} // namespace engine
