// Image files: the size a header claims is read first and checked against what a texture may
// hold, before any room is made for the pixels, on every way the game loads a picture (a file of
// its own, the texture cache, a decoding ahead on a worker, the atlas).
#include "RenderFixtures.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/ImageHeader.h"
#include "engine/gfx/SdlHandles.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/TextureCache.h"
#include "engine/gfx/TextureLimits.h"
#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Bit-by-bit CRC-32 as PNG chunks carry it: the register starts at all ones, takes each byte in
// its low end and is inverted at the end. It has to agree with the decoder's own sum, or a patched
// header would be refused for its checksum instead of its size.
uint32_t crc32Of(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast keeps a byte above 0x7F from being sign-extended where char is signed, which
        // would disturb the upper 24 bits of the register.
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - 1u is all ones and 0u - 0u is zero, so the polynomial is mixed in only when a
            // set bit is shifted out, without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Overwrites four bytes in place, the highest first: 60000 is 0x0000EA60 and is stored as 00 00 EA
// 60. The string must already reach at + 4, since operator[] does not grow it.
void putBigEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
    }
}

// A small, whole PNG (a 1 x 1 picture, as saved by the game) whose header claims another size,
// with the header's checksum made right again so that a decoder believes it.
std::string pngClaiming(uint32_t width, uint32_t height)
{
    TempDataDir data;
    const std::string path = data.file("one.png");
    EXPECT_TRUE(Image(1, 1, kRed).saveToFile(path));
    std::string bytes = FileUtils::getInstance()->getStringFromFile(path);
    // A PNG opens with 8 signature bytes and a 4 byte length, so the chunk type stands at 12, the
    // width at 16, the height at 20 and the checksum at 29. The checksum covers the type and 13
    // data bytes, 17 in all, and must be computed after both sizes are in place.
    putBigEndian(bytes, 16, width);
    putBigEndian(bytes, 20, height);
    putBigEndian(bytes, 29, crc32Of(bytes.substr(12, 17)));
    return bytes;
}

// Saves a surface whose pixels are never painted, because only the size in the header matters to
// the caller.
std::string jpegOf(int width, int height)
{
    TempDataDir data;
    const std::string path = data.file("picture.jpg");
    sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    EXPECT_EQ(IMG_SaveJPG(surface.get(), path.c_str(), 90), 0) << IMG_GetError();
    return FileUtils::getInstance()->getStringFromFile(path);
}

std::optional<ImageHeader> headerOf(const std::string& bytes)
{
    return ImageHeader::read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ImageHeader, ReadsTheSizeAPngOrJpegFileClaims)
{
    const std::string png = pngClaiming(60000, 60000);
    const std::string jpeg = jpegOf(7, 2);
    // Keeps the two byte start marker, then puts a scan marker with an empty segment (length 2
    // counts itself) before the rest. The explicit length of 4 is needed because the literal holds
    // a zero byte.
    const std::string scanFirst = jpeg.substr(0, 2) + std::string("\xFF\xDA\x00\x02", 4) + jpeg.substr(2);
    const struct
    {
        const char* what;
        std::string bytes;
        std::optional<ImageHeader::Format> format; // nullopt: not read
        int64_t width;
        int64_t height;
    } cases[] = {
        {"a PNG claiming 60000 x 60000", png, ImageHeader::Format::Png, 60000, 60000},
        {"a JPEG of 7 x 2", jpeg, ImageHeader::Format::Jpeg, 7, 2},
        {"a PNG cut inside its header", png.substr(0, 20), std::nullopt, 0, 0},
        {"a JPEG whose scan starts before any frame header", scanFirst, std::nullopt, 0, 0},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00\x00\x00", 12), std::nullopt, 0, 0},
        {"nothing", "", std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<ImageHeader> header = headerOf(c.bytes);
        // Stops the case on a mismatch, so that the format dereferenced below is known to be
        // there.
        ASSERT_EQ(header.has_value(), c.format.has_value());
        if (header) {
            EXPECT_EQ(header->format, *c.format);
            EXPECT_EQ(header->width, c.width);
            EXPECT_EQ(header->height, c.height);
        }
    }
}

// The limit is state of the whole process, so the first check needs a state in which no renderer
// has reported yet, and each later check builds on the calls before it.
TEST(TextureLimits, FollowWhatTheRendererTakesUpToTheLargestSide)
{
    EXPECT_EQ(TextureLimits::getMaxSide(), TextureLimits::kDefaultSide) << "before any renderer";
    // One number bounds both sides, so the smaller one counts: 2048 by 4096 gives 2048.
    TextureLimits::setRendererMaximum(2048, 4096);
    EXPECT_EQ(TextureLimits::getMaxSide(), 2048);
    TextureLimits::setRendererMaximum(0, 0);
    EXPECT_EQ(TextureLimits::getMaxSide(), 2048) << "no limit named keeps the one known";
    TextureLimits::setRendererMaximum(65536, 65536);
    EXPECT_EQ(TextureLimits::getMaxSide(), TextureLimits::kLargestSide);
    // The limit itself is allowed and one more is not; an empty side is refused as well.
    EXPECT_TRUE(TextureLimits::allows(TextureLimits::kLargestSide, 1));
    EXPECT_FALSE(TextureLimits::allows(TextureLimits::kLargestSide + 1, 1));
    EXPECT_FALSE(TextureLimits::allows(0, 1));
}

TEST(TextureLimits, AreWhatTheFrameRendererTakes)
{
    // Nothing here calls setRendererMaximum, so creating the renderer must be what sets the limit.
    HeadlessRender render(16, 16, Size(16, 16));
    ASSERT_TRUE(render.ok());
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(render.backend().getSdlRenderer(), &info), 0);
    // A renderer may report 0 for a side it puts no limit on. Either side being 0 leads to the
    // default, otherwise the smallest of the three values holds.
    const int expected =
        info.max_texture_width > 0 && info.max_texture_height > 0
            ? std::min({info.max_texture_width, info.max_texture_height, TextureLimits::kLargestSide})
            : TextureLimits::kDefaultSide;
    EXPECT_EQ(TextureLimits::getMaxSide(), expected) << "the frame renderer says what it takes";
}

TEST(ImageLoading, AnImageNoTextureCouldHoldIsRefusedOnEveryWayIn)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    // With 48 as the limit, the 49 pixel files are one too many on a single side each, which shows
    // that both sides are checked. Saving them still succeeds: the limit applies to loading.
    TextureLimits::setRendererMaximum(48, 48);
    const std::string wide = data.file("wide.png");
    const std::string tall = data.file("tall.png");
    const std::string fits = data.file("fits.png");
    ASSERT_TRUE(Image(49, 1, kRed).saveToFile(wide));
    ASSERT_TRUE(Image(1, 49, kRed).saveToFile(tall));
    ASSERT_TRUE(Image(48, 48, kRed).saveToFile(fits));

    Image image;
    EXPECT_FALSE(image.initWithImageFile(wide));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(logs.contains("image", "49x1")) << "the claimed size is said";
    EXPECT_FALSE(image.initWithImageFile(tall));
    EXPECT_TRUE(image.initWithImageFile(fits));
    EXPECT_EQ(image.getWidth(), 48);

    TextureCache* cache = TextureCache::getInstance();
    EXPECT_EQ(cache->addImage(wide), nullptr);
    // After a decoding ahead the cache may answer from the worker's result instead of reading the
    // file itself, and that way must refuse the image too.
    cache->decodeInBackground(tall);
    EXPECT_EQ(cache->addImage(tall), nullptr);
    EXPECT_NE(cache->addImage(fits), nullptr);

    // The atlas is 64 x 64.
    const std::string atlas = writeTestAtlas(data.path());
    // 64 is over the limit of 48, so the atlas fails even when its texture was asked for ahead.
    // Once the limit is 64 the same file loads, so the earlier refusal must not be remembered.
    SpriteFrameCache::getInstance()->decodeTextureInBackground(atlas);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas));
    TextureLimits::setRendererMaximum(64, 64);
    EXPECT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas));
}

// A file of a few dozen bytes whose header claims 60000 x 60000 pixels (14 GB of RGBA) is
// refused from its header, before the decoder makes room for them.
TEST(ImageLoading, AFewBytesClaimingGigabytesAreRefusedFromTheirHeader)
{
    TempDataDir data;
    LogCapture logs(log::Level::Warning);
    const std::string path = data.file("bomb.png");
    const std::string bytes = pngClaiming(60000, 60000);
    // Guards the premise of the test: the file has to stay tiny next to the size it claims.
    ASSERT_LT(bytes.size(), 100u);
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(bytes, path));

    Image image;
    EXPECT_FALSE(image.initWithImageFile(path));
    // The claimed size in the log shows that the header was read and the refusal came from its
    // numbers, not from a decoder failing on too little pixel data.
    EXPECT_TRUE(logs.contains("image", "60000x60000"));
    EXPECT_EQ(TextureCache::getInstance()->addImage(path), nullptr);
}

} // namespace
} // namespace engine::test
