// What an image file says about itself before it is decoded: its format and its size in pixels,
// read from its first bytes (a PNG's IHDR chunk, a JPEG's frame header). A decoder allocates the
// pixels the header claims before it reads a single one of them, so a file of a few bytes can
// ask for gigabytes; the size read here is checked first, and the decoder is then handed the
// same bytes and told the format found here, so that what was checked is what gets decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace engine {

struct ImageHeader
{
    enum class Format
    {
        Png,
        Jpeg,
    };

    // nullopt for bytes that are neither a PNG nor a JPEG, or whose header is cut short.
    [[nodiscard]] static std::optional<ImageHeader> read(const uint8_t* data, size_t size);

    // SDL_image's name of the format ("PNG", "JPG"), for IMG_LoadTyped_RW.
    const char* typeName() const;

    Format format = Format::Png;
    int64_t width = 0;
    int64_t height = 0;
};

} // namespace engine
