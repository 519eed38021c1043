// The showcase program renders its frame headless into a PNG of the requested size, with the
// atlas grid, the panels, the labels and the group where it puts them.
#include "SanitizerPreload.h"
#include "support/TempDataDir.h"

#include "engine/gfx/SdlHandles.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace engine::test {
namespace {

// Built beside the tests: <build>/apps/showcase/vexel_showcase, <build>/resources/.
const std::string kShowcasePath = std::string(VEXEL_TEST_RESOURCE_DIR) + "../apps/showcase/vexel_showcase";

struct Rgb
{
    int r, g, b;
};

Rgb pixelOf(SDL_Surface* rgba, int x, int y)
{
    const auto* p = static_cast<const uint8_t*>(rgba->pixels) + rgba->pitch * y + x * 4;
    return {p[0], p[1], p[2]};
}

TEST(Showcase, RendersItsFrameIntoAPng)
{
    struct stat info
    {
    };
    if (::stat(kShowcasePath.c_str(), &info) != 0) {
        FAIL() << "build the vexel_showcase target first: " << kShowcasePath;
    }
    if (::stat((std::string(VEXEL_TEST_RESOURCE_DIR) + "GameUI.plist").c_str(), &info) != 0) {
        FAIL() << "generated resources are not built in " << VEXEL_TEST_RESOURCE_DIR;
    }
    TempDataDir data;
    const std::string output = data.file("showcase.png");
    const std::string command =
        sanitizerPreloadPrefix() + "'" + kShowcasePath + "' '" + output + "' --width 384 --height 576";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    sdl::SurfacePtr png(IMG_Load(output.c_str()));
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 384);
    EXPECT_EQ(png->h, 576);
    sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_TRUE(rgba);

    // The background between the parts, and something drawn in each part's band (a quarter of
    // the design size per pixel): the atlas grid at the top, the panels, the title, the group.
    const Rgb background = pixelOf(rgba.get(), 2, 290);
    EXPECT_EQ(background.r, 38);
    EXPECT_EQ(background.g, 44);
    EXPECT_EQ(background.b, 60);
    auto bandHasContent = [&](int top, int bottom) {
        int differing = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < 384; ++x) {
                const Rgb p = pixelOf(rgba.get(), x, y);
                differing += std::abs(p.r - background.r) + std::abs(p.g - background.g) +
                                 std::abs(p.b - background.b) >
                             30;
            }
        }
        return differing;
    };
    EXPECT_GT(bandHasContent(5, 50), 1000); // first row of atlas frames
    EXPECT_GT(bandHasContent(280, 360), 5000); // the three panels
    EXPECT_GT(bandHasContent(380, 420), 1000); // the TrueType title
    EXPECT_GT(bandHasContent(480, 560), 1000); // the rotated group
}

TEST(Showcase, RefusesAMissingOutputArgument)
{
    struct stat info
    {
    };
    if (::stat(kShowcasePath.c_str(), &info) != 0) {
        FAIL() << "build the vexel_showcase target first: " << kShowcasePath;
    }
    const std::string command = "'" + kShowcasePath + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
}

} // namespace
} // namespace engine::test
