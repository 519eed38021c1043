// On a screen that keeps showing its last frame (a window), a frame that would draw the same
// pixels is left out; anything that reaches the pixels (a quad, a texture's contents, the size)
// brings drawing back, and an off-screen target draws every frame.
#include "RenderFixtures.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine::test {
namespace {

// The headless target, standing in for a window: it keeps what was drawn last.
class ScreenLikeBackend : public RenderBackend
{
public:
    explicit ScreenLikeBackend(RenderBackend& target) : _target(target) {}
    SDL_Renderer* getSdlRenderer() const override { return _target.getSdlRenderer(); }
    int getPixelWidth() const override { return _target.getPixelWidth(); }
    int getPixelHeight() const override { return _target.getPixelHeight(); }
    void beginFrame() override { _target.beginFrame(); }
    void present() override { _target.present(); }
    void frameSubmitted() override { _target.frameSubmitted(); }
    bool readPixels(Image& out) override { return _target.readPixels(out); }
    const std::string& getDescription() const override { return _target.getDescription(); }
    bool isSoftware() const override { return _target.isSoftware(); }
    bool keepsPresentedFrame() const override { return true; }

private:
    RenderBackend& _target;
};

class FrameReuse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_render.ok());
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeTestAtlas(_data.path())));
        _screen = std::make_unique<ScreenLikeBackend>(_render.backend());
        _renderer = std::make_unique<Renderer>(*_screen);
        _renderer->install();
        _scene = Scene::create();
        _sprite = Sprite::createWithSpriteFrameName("white.png");
        ASSERT_NE(_sprite, nullptr);
        _sprite->setPosition(50, 50);
        _sprite->setScale(2.0f);
        _scene->addChild(_sprite);
        Director::getInstance()->runWithScene(_scene);
    }

    void TearDown() override { _renderer.reset(); }

    // Steps the director once; true when the frame was drawn.
    bool stepDraws()
    {
        const uint64_t drawn = _renderer->getFramesDrawn();
        Director::getInstance()->step(1.0f / 60.0f);
        return _renderer->getFramesDrawn() == drawn + 1;
    }

    Color4B pixel(int x, int y)
    {
        Image frame;
        EXPECT_TRUE(_renderer->readFrame(frame));
        const uint8_t* p =
            frame.getData() +
            (static_cast<size_t>(y) * static_cast<size_t>(frame.getWidth()) + static_cast<size_t>(x)) * 4;
        return Color4B(p[0], p[1], p[2], p[3]);
    }

    TempDataDir _data;
    HeadlessRender _render{200, 300, Size(200, 300)};
    std::unique_ptr<ScreenLikeBackend> _screen;
    std::unique_ptr<Renderer> _renderer;
    Scene* _scene = nullptr;
    Sprite* _sprite = nullptr;
};

TEST_F(FrameReuse, AStillSceneIsDrawnOnceAndAnyChangeDrawsAgain)
{
    EXPECT_TRUE(stepDraws());
    EXPECT_FALSE(stepDraws());
    EXPECT_FALSE(stepDraws());
    EXPECT_EQ(_renderer->getFramesLeftOut(), 2u);

    _sprite->setPositionX(120);
    EXPECT_TRUE(stepDraws());
    EXPECT_TRUE(colorNear(pixel(120, 250), kWhite, 0)); // y down: design 50 is row 250
    EXPECT_TRUE(colorNear(pixel(50, 250), kBlack, 0));
    EXPECT_FALSE(stepDraws());

    _sprite->setOpacity(128);
    EXPECT_TRUE(stepDraws());

    _renderer->redrawNextFrame();
    EXPECT_TRUE(stepDraws());
    EXPECT_FALSE(stepDraws());
}

// The same quads over new texture contents are a new picture.
TEST_F(FrameReuse, NewPixelsInATextureDrawAgain)
{
    EXPECT_TRUE(stepDraws());
    Texture2D* texture = _sprite->getSpriteFrame()->getTexture();
    ASSERT_NE(texture, nullptr);
    texture->setImage(Image(texture->getPixelsWide(), texture->getPixelsHigh(), kRed));
    EXPECT_TRUE(stepDraws());
    EXPECT_TRUE(colorNear(pixel(50, 250), kRed, 0));
    EXPECT_FALSE(stepDraws());
}

// A still layer's picture is drawn in the quiet frame after a change: that frame is drawn too,
// though it shows what the live frame before it showed, and the frames after it are left out.
TEST_F(FrameReuse, AStillLayerIsDrawnLiveThenAsItsPictureAndThenLeftOut)
{
    _renderer->setStillPicturesEnabled(true);
    Node* still = Node::create();
    still->setKeepsStillPicture(true);
    still->addChild(LayerColor::create(Color4B(0, 0, 80, 255), 200, 300));
    Sprite* inside = Sprite::createWithSpriteFrameName("white.png");
    ASSERT_NE(inside, nullptr);
    inside->setPosition(50, 150);
    inside->setScale(2.0f);
    still->addChild(inside);
    _scene->addChild(still, -1);
    EXPECT_TRUE(stepDraws());
    EXPECT_TRUE(stepDraws());
    EXPECT_EQ(_renderer->getLastFrameStats().stillPicturesDrawn, 1u);
    EXPECT_FALSE(stepDraws());

    inside->setPositionX(120);
    EXPECT_TRUE(stepDraws());
    EXPECT_EQ(_renderer->getLastFrameStats().stillPicturesShown, 0u);
    EXPECT_TRUE(colorNear(pixel(120, 150), kWhite, 0));
    EXPECT_TRUE(stepDraws());
    EXPECT_EQ(_renderer->getLastFrameStats().stillPicturesDrawn, 1u);
    EXPECT_TRUE(colorNear(pixel(120, 150), kWhite, 0));
    EXPECT_TRUE(colorNear(pixel(50, 150), Color4B(0, 0, 80, 255), 0));
    EXPECT_FALSE(stepDraws());

    _sprite->setPositionX(150); // outside the layer: the picture stays
    EXPECT_TRUE(stepDraws());
    EXPECT_EQ(_renderer->getLastFrameStats().stillPicturesShown, 1u);
    EXPECT_FALSE(stepDraws());
}

TEST_F(FrameReuse, AnOffScreenTargetDrawsEveryFrame)
{
    _render.renderer().install();
    const uint64_t drawn = _render.renderer().getFramesDrawn();
    for (int i = 0; i < 3; ++i) {
        Director::getInstance()->step(1.0f / 60.0f);
    }
    EXPECT_EQ(_render.renderer().getFramesDrawn(), drawn + 3);
    EXPECT_EQ(_render.renderer().getFramesLeftOut(), 0u);
}

} // namespace
} // namespace engine::test
