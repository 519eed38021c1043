// Atlases with a half-size copy of their page: the frames draw the same regions from either
// page, switch between them at once, and fall back to the full page where the copy is missing or
// of the wrong size; captures draw from the full page while the screen keeps the half one.
#include "RenderFixtures.h"

#include "engine/base/Log.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace engine::test {
namespace {

void fill(Image& image, int x0, int y0, int w, int h, const Color4B& color)
{
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            image.setPixel(x, y, color);
        }
    }
}

// A 64 x 64 page with "first.png" (16 x 16 at 0, 0) red and "second.png" (16 x 16 at 32, 16)
// green, and its half-size copy in other colours, so that a pixel tells the page it came from:
// blue and yellow at the same places, halved. `halfSide` other than 32 makes the copy wrong.
std::string writeTwoPageAtlas(const std::string& directory, int halfSide = 32)
{
    Image full(64, 64);
    fill(full, 0, 0, 16, 16, kRed);
    fill(full, 32, 16, 16, 16, kGreen);
    EXPECT_TRUE(full.saveToFile(directory + "pages.png", true));
    Image half(halfSide, halfSide);
    fill(half, 0, 0, 8, 8, kBlue);
    fill(half, 16, 8, 8, 8, kYellow);
    EXPECT_TRUE(half.saveToFile(directory + "pages-half.png", true));
    std::ofstream(directory + "pages.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>first.png</key>
    <dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
    <key>second.png</key>
    <dict><key>frame</key><string>{{32,16},{16,16}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>pages.png</string>
    <key>halfSizeTextureFileName</key><string>pages-half.png</string>
    <key>size</key><string>{64,64}</string>
  </dict>
</dict>
</plist>
)";
    return directory + "pages.plist";
}

// 200 x 200 pixels showing 200 x 200 design points: the two frames side by side, four times
// their size.
class HalfSizePage : public ::testing::TestWithParam<HeadlessBackend::Mode>
{
protected:
    void SetUp() override
    {
        _render = std::make_unique<HeadlessRender>(200, 200, Size(200, 200), GetParam());
        ASSERT_TRUE(_render->ok());
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }

    void showBothFrames()
    {
        for (const auto& [name, x] : {std::pair{"first.png", 50.0f}, std::pair{"second.png", 150.0f}}) {
            Sprite* sprite = Sprite::createWithSpriteFrameName(name);
            ASSERT_NE(sprite, nullptr) << name;
            sprite->setPosition(Vec2(x, 100));
            sprite->setScale(4.0f);
            _scene->addChild(sprite);
        }
    }

    int pageWidth() const
    {
        return SpriteFrameCache::getInstance()
            ->getSpriteFrameByName("second.png")
            ->getTexture()
            ->getPixelsWide();
    }

    TempDataDir _data;
    std::unique_ptr<HeadlessRender> _render;
    Scene* _scene = nullptr;
};

TEST_P(HalfSizePage, TheFramesDrawTheirRegionFromEitherPageAndSwitchAtOnce)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeTwoPageAtlas(_data.path())));
    showBothFrames();
    _render->step();
    EXPECT_EQ(pageWidth(), 64);
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({50, 100}), kRed));
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 100}), kGreen));

    cache->setHalfSizeTextures(true);
    _render->step();
    EXPECT_EQ(pageWidth(), 32);
    // The same regions, now from the other page, at the same size on the screen.
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({50, 100}), kBlue));
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 100}), kYellow));
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 128}), kYellow));
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 136}), Color4B(0, 0, 0, 255), 0));
    EXPECT_EQ(cache->getSpriteFrameByName("second.png")->getRect(), Rect(32, 16, 16, 16));

    cache->setHalfSizeTextures(false);
    _render->step();
    EXPECT_EQ(pageWidth(), 64);
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 100}), kGreen));
}

TEST_P(HalfSizePage, AnAtlasLoadedWhileHalfSizeIsOnStartsOnItsHalfPage)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->setHalfSizeTextures(true);
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeTwoPageAtlas(_data.path())));
    showBothFrames();
    _render->step();
    EXPECT_EQ(pageWidth(), 32);
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 100}), kYellow));
}

TEST_P(HalfSizePage, AHalfPageOfTheWrongSizeOrMissingLeavesTheFramesOnTheFullPage)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "wrong size");
        LogCapture logs(log::Level::Warning);
        const std::string plist = writeTwoPageAtlas(_data.path(), 20);
        if (missing) {
            std::remove(_data.file("pages-half.png").c_str());
        }
        cache->setHalfSizeTextures(true);
        ASSERT_TRUE(cache->addSpriteFramesWithFile(plist));
        EXPECT_EQ(pageWidth(), 64);
        EXPECT_TRUE(logs.mentions("pages-half.png"));
        cache->removeSpriteFramesFromFile(plist);
        cache->setHalfSizeTextures(false);
    }
    // Switching an atlas loaded on its full page to a half page that does not fit leaves it there.
    LogCapture logs(log::Level::Warning);
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeTwoPageAtlas(_data.path(), 20)));
    showBothFrames();
    cache->setHalfSizeTextures(true);
    _render->step();
    EXPECT_EQ(pageWidth(), 64);
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 100}), kGreen));
    EXPECT_TRUE(logs.mentions("not half"));
}

TEST_P(HalfSizePage, ACaptureDrawsFromTheFullPageWhileTheScreenKeepsTheHalfOne)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->setHalfSizeTextures(true);
    ASSERT_TRUE(cache->addSpriteFramesWithFile(writeTwoPageAtlas(_data.path())));
    showBothFrames();
    _render->step();

    RefPtr<RenderTexture> capture(RenderTexture::create(200, 200));
    ASSERT_TRUE(capture->render(_scene, kBlack));
    // Rows from the top: design y 100 is row 100 of 200.
    EXPECT_TRUE(colorNear(capture->getImage().getPixel(150, 100), kGreen));
    EXPECT_TRUE(colorNear(capture->getImage().getPixel(50, 100), kRed));

    EXPECT_TRUE(cache->usesHalfSizeTextures());
    _render->step();
    EXPECT_EQ(pageWidth(), 32);
    EXPECT_TRUE(colorNear(_render->pixelAtDesign({150, 100}), kYellow));
}

INSTANTIATE_TEST_SUITE_P(Backends, HalfSizePage,
                         ::testing::Values(HeadlessBackend::Mode::PreferGl, HeadlessBackend::Mode::Software),
                         [](const ::testing::TestParamInfo<HeadlessBackend::Mode>& mode) {
                             return mode.param == HeadlessBackend::Mode::PreferGl ? "Gl" : "Software";
                         });

} // namespace
} // namespace engine::test
