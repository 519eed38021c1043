// Still pictures: a layer at rest goes into the frame as one copy of a picture of itself, and the
// frame it gives is the frame its layers give drawn one by one; any change in the layer draws it
// live until it is at rest again. On both headless backends (GL on the offscreen driver, SDL's
// software renderer).
#include "RenderFixtures.h"

#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/View.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::test {
namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 360;

// Pixels of two frames of one size whose channels differ by more than `tolerance`.
int differingPixels(const Image& a, const Image& b, int tolerance = 0)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) {
        return -1;
    }
    int differing = 0;
    const uint8_t* p = a.getData();
    const uint8_t* q = b.getData();
    for (size_t i = 0; i < a.getDataLen(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            if (std::abs(static_cast<int>(p[i + c]) - static_cast<int>(q[i + c])) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

// One design point per pixel. Under the live sprite lies the still layer: an opaque background
// (so that SDL's software renderer, which has no premultiplied blend, keeps the picture too),
// a turned sprite, a group that cascades its tint and opacity to a sprite, a bitmap label, a
// nine-slice panel, all inside `_holder`, which stands for whatever lies above a still layer.
class StillPicture : public ::testing::TestWithParam<HeadlessBackend::Mode>
{
protected:
    void SetUp() override
    {
        _render = std::make_unique<HeadlessRender>(kWidth, kHeight, Size(kWidth, kHeight), GetParam());
        ASSERT_TRUE(_render->ok());
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeTestAtlas(_data.path())));
        renderer().setStillPicturesEnabled(true);
        _scene = Scene::create();
        _holder = Node::create();
        _scene->addChild(_holder);
        _still = Node::create();
        _still->setKeepsStillPicture(true);
        _holder->addChild(_still);
        // Past every edge, so that moved or letterboxed it still covers the frame.
        _background = LayerColor::create(Color4B(40, 60, 80, 255), 400, 400);
        _background->setPosition(-20, -20);
        _still->addChild(_background);
        _turned = addSprite("quadrants.png", Vec2(60, 80), 3.0f, _still);
        _turned->setRotation(20.0f);
        _group = Node::create();
        _group->setCascadeColorEnabled(true);
        _group->setCascadeOpacityEnabled(true);
        _still->addChild(_group);
        _tinted = addSprite("white.png", Vec2(170, 90), 2.5f, _group);
        _label = Label::createWithBMFont(writeTestBitmapFont(_data.path()), "A1A");
        ASSERT_NE(_label, nullptr);
        _label->setPosition(120, 250);
        _label->setScale(2.0f);
        _still->addChild(_label);
        _panel = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(10, 10, 10, 10));
        ASSERT_NE(_panel, nullptr);
        _panel->setPreferredSize(Size(80, 50));
        _panel->setPosition(150, 180);
        _still->addChild(_panel);
        _live = addSprite("white.png", Vec2(100, 300), 1.5f, _scene);
        _live->setLocalZOrder(5);
        Director::getInstance()->runWithScene(_scene);
    }

    Sprite* addSprite(const char* frame, const Vec2& position, float scale, Node* parent)
    {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
        EXPECT_NE(sprite, nullptr) << frame;
        sprite->setPosition(position);
        sprite->setScale(scale);
        parent->addChild(sprite);
        return sprite;
    }

    Renderer& renderer() { return _render->renderer(); }
    // Of the frame the last step() drew.
    const Renderer::FrameStats& stats() const { return _stats; }
    void step()
    {
        _render->step();
        _stats = renderer().getLastFrameStats();
    }
    // Steps until the layer is shown as the picture drawn in an earlier frame (at most 30).
    void settle()
    {
        step();
        for (int i = 0; i < 30 && (stats().stillPicturesShown != 1 || stats().stillPicturesDrawn != 0); ++i) {
            step();
        }
    }

    // The frame as it stands drawn again with every layer live.
    Image liveFrame()
    {
        renderer().setStillPicturesEnabled(false);
        Director* director = Director::getInstance();
        renderer().drawFrame(director->getRunningScene(), director->getNotificationNode());
        Image frame;
        EXPECT_TRUE(renderer().readFrame(frame));
        renderer().setStillPicturesEnabled(true);
        return frame;
    }

    // The frame drawn last is the one every layer drawn live gives.
    ::testing::AssertionResult showsWhatLiveLayersShow(int tolerance = 0)
    {
        const Image shown = _render->frame();
        const Image live = liveFrame();
        const int differing = differingPixels(shown, live, tolerance);
        if (differing == 0) {
            return ::testing::AssertionSuccess();
        }
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << differing << " pixels differ from the live frame, first at";
        for (int y = 0, told = 0; y < shown.getHeight() && told < 3; ++y) {
            for (int x = 0; x < shown.getWidth() && told < 3; ++x) {
                const Color4B a = shown.getPixel(x, y);
                const Color4B b = live.getPixel(x, y);
                if (!(a == b)) {
                    failure << " (" << x << ", " << y << "): " << int(a.r) << " " << int(a.g) << " "
                            << int(a.b) << " " << int(a.a) << " against " << int(b.r) << " " << int(b.g)
                            << " " << int(b.b) << " " << int(b.a) << ";";
                    ++told;
                }
            }
        }
        return failure;
    }

    TempDataDir _data;
    std::unique_ptr<HeadlessRender> _render;
    Renderer::FrameStats _stats;
    Scene* _scene = nullptr;
    Node* _holder = nullptr;
    Node* _still = nullptr;
    LayerColor* _background = nullptr;
    Sprite* _turned = nullptr;
    Node* _group = nullptr;
    Sprite* _tinted = nullptr;
    Label* _label = nullptr;
    Scale9Sprite* _panel = nullptr;
    Sprite* _live = nullptr;
};

TEST_P(StillPicture, AtRestTheLayerIsOnePictureGivingTheSameFrame)
{
    step();
    EXPECT_EQ(stats().stillPicturesShown, 0u) << "its first frame is drawn live";
    step();
    EXPECT_EQ(stats().stillPicturesDrawn, 1u);
    EXPECT_EQ(stats().stillPicturesShown, 1u);
    EXPECT_TRUE(showsWhatLiveLayersShow());
    for (int i = 0; i < 3; ++i) {
        _live->setPositionX(_live->getPositionX() + 7.0f);
        step();
        EXPECT_EQ(stats().stillPicturesShown, 1u) << "the live sprite moving leaves the picture";
        EXPECT_EQ(stats().stillPicturesDrawn, 0u);
        EXPECT_EQ(stats().quads, 2u) << "the picture and the live sprite";
        EXPECT_TRUE(showsWhatLiveLayersShow());
    }
}

TEST_P(StillPicture, EveryKindOfChangeDrawsTheLayerLiveAndThenItsPictureAgain)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        bool reachesThePixels;
    };
    const Case cases[] = {
        {"a position", [&] { _turned->setPosition(70, 90); }, true},
        {"a scale", [&] { _turned->setScale(2.0f); }, true},
        {"a rotation", [&] { _turned->setRotation(45.0f); }, true},
        {"an anchor point", [&] { _turned->setAnchorPoint(Vec2(0.2f, 0.3f)); }, true},
        {"a content size", [&] { _background->setContentSize(Size(420, 400)); }, true},
        {"a node hidden", [&] { _tinted->setVisible(false); }, true},
        {"a node shown again", [&] { _tinted->setVisible(true); }, true},
        {"an opacity", [&] { _turned->setOpacity(100); }, true},
        {"a tint cascading from a parent", [&] { _group->setColor(Color3B(255, 100, 0)); }, true},
        {"an opacity cascading from a parent", [&] { _group->setOpacity(120); }, true},
        {"a local z-order among siblings", [&] { _turned->setLocalZOrder(9); }, true},
        {"a child added", [&] { addSprite("white.png", Vec2(30, 300), 1.0f, _group); }, true},
        {"a child removed", [&] { _group->removeAllChildren(); }, true},
        {"a sprite's frame", [&] { (void)_turned->setSpriteFrame("trimmed.png"); }, true},
        {"a sprite flipped", [&] { _turned->setFlippedX(true); }, true},
        {"a label's text", [&] { _label->setString("1A"); }, true},
        {"a label's text colour", [&] { _label->setTextColor(Color4B(255, 0, 0, 160)); }, true},
        {"a nine-slice size", [&] { _panel->setPreferredSize(Size(60, 70)); }, true},
        {"an action moving a node", [&] { _panel->runAction(MoveBy::create(0.1f, Vec2(12, -8))); }, true},
        {"the pixels of a texture it draws from",
         [&] {
             Texture2D* atlas = _live->getSpriteFrame()->getTexture();
             atlas->setImage(
                 Image(atlas->getPixelsWide(), atlas->getPixelsHigh(), Color4B(0, 200, 100, 255)));
         },
         true},
        {"the layer's parent moved", [&] { _holder->setPosition(5, -6); }, true},
        {"the same position set again", [&] { _turned->setPosition(_turned->getPosition()); }, false},
        {"the same tint set again", [&] { _group->setColor(_group->getColor()); }, false},
        {"a pause that moves nothing", [&] { _panel->runAction(DelayTime::create(0.1f)); }, false},
        {"a node outside the layer", [&] { _live->setRotation(30.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settle();
        ASSERT_EQ(stats().stillPicturesShown, 1u);
        ASSERT_EQ(stats().stillPicturesDrawn, 0u);
        c.change();
        step();
        if (c.reachesThePixels) {
            // An action moves its node from its first step on, in the frame after it was run.
            if (stats().stillPicturesShown != 0) {
                EXPECT_TRUE(showsWhatLiveLayersShow());
                step();
            }
            EXPECT_EQ(stats().stillPicturesShown, 0u) << "drawn live in the frame of the change";
        } else {
            EXPECT_EQ(stats().stillPicturesShown, 1u) << "the picture stays";
            EXPECT_EQ(stats().stillPicturesDrawn, 0u);
        }
        EXPECT_TRUE(showsWhatLiveLayersShow());
        // An action goes on changing its node for a few frames; the picture comes back once it ends.
        for (int i = 0; i < 8 && stats().stillPicturesShown == 0; ++i) {
            step();
            EXPECT_TRUE(showsWhatLiveLayersShow());
        }
        EXPECT_EQ(stats().stillPicturesShown, 1u);
        step();
        EXPECT_EQ(stats().stillPicturesDrawn, 0u);
        EXPECT_TRUE(showsWhatLiveLayersShow());
    }
}

TEST_P(StillPicture, ANewViewportGetsAPictureOfItsOwnSize)
{
    settle();
    // Show-all of a square design area on the tall target: letterboxed above and below.
    _render->view()->setDesignResolutionSize(kWidth, kWidth, ResolutionPolicy::ShowAll);
    step();
    EXPECT_EQ(stats().stillPicturesShown, 0u);
    step();
    EXPECT_EQ(stats().stillPicturesDrawn, 1u);
    // The picture's quads lie where the frame's do less the viewport's offset: a filtered edge
    // may round one step the other way.
    EXPECT_TRUE(showsWhatLiveLayersShow(1));
    EXPECT_TRUE(colorNear(_render->pixelAt(kWidth / 2, 2), kBlack, 0)) << "the bar stays black";

    // Wider than the target: letterboxed to 240 x 160.
    _render->view()->setDesignResolutionSize(kHeight, kWidth, ResolutionPolicy::ShowAll);
    step();
    EXPECT_EQ(stats().stillPicturesShown, 0u);
    step();
    EXPECT_EQ(stats().stillPicturesDrawn, 1u);
    EXPECT_TRUE(showsWhatLiveLayersShow(1));
    step();
    EXPECT_EQ(stats().stillPicturesShown, 1u);
    EXPECT_TRUE(showsWhatLiveLayersShow(1));
}

TEST_P(StillPicture, ACaptureDrawsTheLayerLiveWhateverItsPicture)
{
    settle();
    ASSERT_EQ(stats().stillPicturesShown, 1u);
    // A capture maps one design point to one pixel with the world's origin at its lower-left
    // corner: this one holds the lower-left quarter of the layer, where the frame's picture holds
    // all of it.
    RenderTexture* capture = RenderTexture::create(kWidth / 2, kHeight / 2);
    ASSERT_NE(capture, nullptr);
    ASSERT_TRUE(capture->render(_still));
    const Image withPictures = capture->newImage();
    renderer().setStillPicturesEnabled(false);
    ASSERT_TRUE(capture->render(_still));
    renderer().setStillPicturesEnabled(true);
    EXPECT_EQ(differingPixels(withPictures, capture->getImage()), 0);
    EXPECT_TRUE(colorNear(withPictures.getPixel(5, kHeight / 2 - 6), Color4B(40, 60, 80, 255), 0));
    step();
    EXPECT_EQ(stats().stillPicturesShown, 1u) << "the capture changed nothing in the layer";
}

TEST_P(StillPicture, ALayerWithTransparentPixelsIsLaidOverWhatLiesBelowIt)
{
    // The background moves under the layer, which keeps only what is drawn on it.
    const RefPtr<LayerColor> background(_background);
    _still->removeChild(_background, false);
    _scene->addChild(_background, -1);
    _turned->setOpacity(150);
    settle();
    if (_render->isSoftware()) {
        EXPECT_EQ(stats().stillPicturesShown, 0u) << "no premultiplied blend: the layer stays live";
        EXPECT_TRUE(showsWhatLiveLayersShow());
        return;
    }
    EXPECT_EQ(stats().stillPicturesShown, 1u);
    // Blended onto transparent black and then over the frame: the same sums, rounded twice.
    EXPECT_TRUE(showsWhatLiveLayersShow(2));
    _background->setColor(Color3B(200, 30, 30));
    step();
    EXPECT_EQ(stats().stillPicturesShown, 1u) << "the layer below is not in the picture";
    EXPECT_TRUE(showsWhatLiveLayersShow(2));
}

TEST_P(StillPicture, QuadsAtSeveralGlobalDepthsStayLive)
{
    // Above the live sprite in the frame's order, which a picture under it could not keep.
    _tinted->setGlobalZOrder(10.0f);
    _live->setPosition(170, 90);
    for (int i = 0; i < 4; ++i) {
        step();
        EXPECT_EQ(stats().stillPicturesShown, 0u);
        EXPECT_TRUE(showsWhatLiveLayersShow());
    }
    _tinted->setGlobalZOrder(0.0f);
    settle();
    EXPECT_EQ(stats().stillPicturesShown, 1u);
}

TEST_P(StillPicture, APictureInsideAPictureIsDrawnIntoIt)
{
    _group->setKeepsStillPicture(true);
    settle();
    EXPECT_EQ(stats().stillPicturesShown, 1u) << "one copy for both";
    EXPECT_TRUE(showsWhatLiveLayersShow());
    _tinted->setPositionY(120);
    step();
    EXPECT_EQ(stats().stillPicturesShown, 0u) << "a change in the inner layer reaches the outer one";
    EXPECT_TRUE(showsWhatLiveLayersShow());
    step();
    EXPECT_EQ(stats().stillPicturesDrawn, 1u);
    EXPECT_TRUE(showsWhatLiveLayersShow());
}

TEST_P(StillPicture, APictureNoFrameShowsIsLetGoAndAForgottenOneIsDrawnAgain)
{
    settle();
    EXPECT_EQ(renderer().getStillPictureCount(), 1u);
    _holder->setVisible(false);
    step();
    EXPECT_EQ(renderer().getStillPictureCount(), 0u);
    _holder->setVisible(true);
    step();
    EXPECT_EQ(stats().stillPicturesShown, 0u);
    step();
    EXPECT_EQ(stats().stillPicturesDrawn, 1u);

    renderer().forgetStillPictures();
    EXPECT_EQ(renderer().getStillPictureCount(), 0u);
    step();
    EXPECT_EQ(stats().stillPicturesShown, 0u);
    step();
    EXPECT_EQ(stats().stillPicturesDrawn, 1u);
    EXPECT_TRUE(showsWhatLiveLayersShow());
}

// The headless target, saying where it rasterises.
class RasterisingBackend : public RenderBackend
{
public:
    RasterisingBackend(RenderBackend& target, bool onTheCpu) : _target(target), _onTheCpu(onTheCpu) {}
    SDL_Renderer* getSdlRenderer() const override { return _target.getSdlRenderer(); }
    int getPixelWidth() const override { return _target.getPixelWidth(); }
    int getPixelHeight() const override { return _target.getPixelHeight(); }
    void beginFrame() override { _target.beginFrame(); }
    void present() override {}
    bool readPixels(Image& out) override { return _target.readPixels(out); }
    const std::string& getDescription() const override { return _target.getDescription(); }
    bool isSoftware() const override { return _target.isSoftware(); }
    bool rasterisesOnTheCpu() const override { return _onTheCpu; }

private:
    RenderBackend& _target;
    bool _onTheCpu;
};

TEST(StillPictureDefault, OnWhereTheFrameIsRasterisedOnTheCpuAndOffOnAGpu)
{
    HeadlessRender render(64, 64, Size(64, 64));
    ASSERT_TRUE(render.ok());
    RasterisingBackend cpu(render.backend(), true);
    RasterisingBackend gpu(render.backend(), false);
    EXPECT_TRUE(Renderer(cpu).areStillPicturesEnabled());
    EXPECT_FALSE(Renderer(gpu).areStillPicturesEnabled()) << "a GPU draws every frame as it always did";
}

INSTANTIATE_TEST_SUITE_P(Backends, StillPicture,
                         ::testing::Values(HeadlessBackend::Mode::PreferGl, HeadlessBackend::Mode::Software),
                         [](const ::testing::TestParamInfo<HeadlessBackend::Mode>& mode) {
                             return mode.param == HeadlessBackend::Mode::PreferGl ? "Gl" : "Software";
                         });

} // namespace
} // namespace engine::test
