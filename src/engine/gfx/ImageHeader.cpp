#include "engine/gfx/ImageHeader.h"

#include <cstring> // Required for: std::memcmp()

namespace engine {

namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint32_t bigEndian16(const uint8_t* p)
{
    return uint32_t{p[0]} << 8 | uint32_t{p[1]};
}

// The signature, then the first chunk, which must be IHDR: width and height, 4 bytes each.
[[nodiscard]] std::optional<ImageHeader> readPng(const uint8_t* data, size_t size)
{
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    constexpr size_t kHeaderEnd = 8 + 4 + 4 + 8;
    if (size < kHeaderEnd || std::memcmp(data, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(data + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    ImageHeader header;
    header.format = ImageHeader::Format::Png;
    header.width = bigEndian32(data + 16);
    header.height = bigEndian32(data + 20);
    return header;
}

// A start-of-frame marker: C0 to CF except C4 (Huffman tables), C8 (reserved) and CC
// (arithmetic-coding conditions).
bool isStartOfFrame(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Segments from the start-of-image marker up to the first start of frame, whose header holds
// the height and then the width, 2 bytes each, after its length and sample precision.
[[nodiscard]] std::optional<ImageHeader> readJpeg(const uint8_t* data, size_t size)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8) {
        return std::nullopt;
    }
    size_t at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xFF) {
            return std::nullopt;
        }
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue; // no length follows these
        }
        if (marker == 0xD9 || marker == 0xDA || at + 2 > size) {
            return std::nullopt; // the image or its scan began before any frame header
        }
        const size_t length = bigEndian16(data + at);
        if (isStartOfFrame(marker)) {
            if (length < 7 || at + 7 > size) {
                return std::nullopt;
            }
            ImageHeader header;
            header.format = ImageHeader::Format::Jpeg;
            header.height = bigEndian16(data + at + 3);
            header.width = bigEndian16(data + at + 5);
            return header;
        }
        if (length < 2) {
            return std::nullopt;
        }
        at += length;
    }
    return std::nullopt;
}

} // namespace

std::optional<ImageHeader> ImageHeader::read(const uint8_t* data, size_t size)
{
    if (data == nullptr) {
        return std::nullopt;
    }
    if (std::optional<ImageHeader> png = readPng(data, size)) {
        return png;
    }
    return readJpeg(data, size);
}

const char* ImageHeader::typeName() const
{
    return format == Format::Jpeg ? "JPG" : "PNG";
}

} // namespace engine
