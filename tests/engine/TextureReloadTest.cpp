// Textures outliving the renderer that drew them (the host's GL context lost and made again): a
// texture from a file keeps no pixels once uploaded and reads them from its file for the next
// renderer; pixels made in memory stay in memory.
#include "RenderFixtures.h"

#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/gfx/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace engine::test {
namespace {

// Four texels across: red, red, blue, blue.
Image redThenBlue()
{
    Image image(4, 1, kRed);
    image.setPixel(2, 0, kBlue);
    image.setPixel(3, 0, kBlue);
    return image;
}

// A 200 x 100 target, one design point per pixel; the sprite stretched over its middle, 160 x 40.
class TextureReload : public ::testing::TestWithParam<HeadlessBackend::Mode>
{
protected:
    void SetUp() override
    {
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }
    void TearDown() override { TextureCache::getInstance()->removeTextureForKey(_data.file("atlas.png")); }

    Sprite* addStretched(Sprite* sprite)
    {
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(Vec2(100, 50));
        sprite->setScale(40.0f);
        _scene->addChild(sprite);
        return sprite;
    }
    // A fresh renderer: the one before is destroyed first, as when the host loses its context.
    void newRenderer()
    {
        _render.reset();
        _render = std::make_unique<HeadlessRender>(200, 100, Size(200, 100), GetParam());
        ASSERT_TRUE(_render->ok());
        _render->step();
    }
    // The first and the last texel's colours, sampled at their centres.
    Color4B left() const { return _render->pixelAtDesign(Vec2(40, 50)); }
    Color4B right() const { return _render->pixelAtDesign(Vec2(160, 50)); }

    TempDataDir _data;
    std::unique_ptr<HeadlessRender> _render;
    Scene* _scene = nullptr;
};

TEST_P(TextureReload, AFileTextureLetsItsPixelsGoAndComesBackTheSameForANewRenderer)
{
    const std::string path = _data.file("atlas.png");
    ASSERT_TRUE(redThenBlue().saveToFile(path));
    Texture2D* texture = addStretched(Sprite::create(path))->getSpriteFrame()->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->isOpaque());
    EXPECT_FALSE(texture->getImage().isEmpty()) << "nothing uploaded yet";

    newRenderer();
    const Image first = _render->frame();
    EXPECT_TRUE(colorNear(left(), kRed, 3));
    EXPECT_TRUE(colorNear(right(), kBlue, 3));
    EXPECT_TRUE(texture->getImage().isEmpty()) << "the GPU copy holds the pixels";
    EXPECT_EQ(texture->getContentSize(), Size(4, 1));
    EXPECT_TRUE(texture->isOpaque()) << "found before the pixels went";

    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        newRenderer();
        EXPECT_EQ(std::vector<uint8_t>(first.getData(), first.getData() + first.getDataLen()),
                  std::vector<uint8_t>(_render->frame().getData(),
                                       _render->frame().getData() + _render->frame().getDataLen()));
        EXPECT_TRUE(texture->getImage().isEmpty());
    }
}

TEST_P(TextureReload, PixelsMadeInMemoryStayForTheNextRenderer)
{
    RefPtr<Texture2D> texture(Texture2D::createWithImage(redThenBlue()));
    addStretched(Sprite::createWithSpriteFrame(
        SpriteFrame::create(texture.get(), Rect(0, 0, 4, 1), false, Vec2(), Size(4, 1))));
    for (int renderer = 0; renderer < 2; ++renderer) {
        SCOPED_TRACE(renderer);
        newRenderer();
        EXPECT_TRUE(colorNear(left(), kRed, 3));
        EXPECT_TRUE(colorNear(right(), kBlue, 3));
        EXPECT_FALSE(texture->getImage().isEmpty());
    }
}

// The file cannot give back what was uploaded: the texture draws nothing, said once, until the
// file is loaded again.
TEST_P(TextureReload, AFileGoneOrChangedBeforeTheNextRendererLeavesTheTextureEmpty)
{
    enum class Change
    {
        Removed,
        RewrittenSameSize,
        RewrittenOtherSize,
        Damaged,
    };
    for (const Change change :
         {Change::Removed, Change::RewrittenSameSize, Change::RewrittenOtherSize, Change::Damaged}) {
        SCOPED_TRACE(static_cast<int>(change));
        const std::string path = _data.file("atlas.png");
        ASSERT_TRUE(redThenBlue().saveToFile(path));
        Sprite* sprite = addStretched(Sprite::create(path));
        newRenderer();
        ASSERT_TRUE(colorNear(left(), kRed, 3));

        switch (change) {
        case Change::Removed:
            std::remove(path.c_str());
            break;
        case Change::RewrittenSameSize:
            ASSERT_TRUE(Image(4, 1, kGreen).saveToFile(path));
            break;
        case Change::RewrittenOtherSize:
            ASSERT_TRUE(Image(8, 2, kGreen).saveToFile(path));
            break;
        case Change::Damaged:
            std::ofstream(path, std::ios::trunc) << "not a picture";
            break;
        }
        LogCapture logs(log::Level::Warning);
        newRenderer();
        _render->step();
        EXPECT_TRUE(colorNear(left(), kBlack, 0));
        EXPECT_TRUE(colorNear(right(), kBlack, 0));
        const auto named = std::count_if(logs.lines().begin(), logs.lines().end(), [](const auto& line) {
            return line.message.find("atlas.png") != std::string::npos;
        });
        EXPECT_EQ(named, 1) << "one line, not one a frame";

        if (change == Change::RewrittenSameSize || change == Change::RewrittenOtherSize) {
            // Loading the file again brings the sprite its new picture.
            ASSERT_EQ(TextureCache::getInstance()->addImage(path), sprite->getSpriteFrame()->getTexture());
            _render->step();
            EXPECT_TRUE(colorNear(left(), kGreen, 3));
        }
        sprite->removeFromParent();
        TextureCache::getInstance()->removeTextureForKey(path);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TextureReload,
                         ::testing::Values(HeadlessBackend::Mode::PreferGl, HeadlessBackend::Mode::Software),
                         [](const ::testing::TestParamInfo<HeadlessBackend::Mode>& mode) {
                             return mode.param == HeadlessBackend::Mode::PreferGl ? "Gl" : "Software";
                         });

} // namespace
} // namespace engine::test
