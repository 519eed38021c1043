// Drawing through the frame renderer, sampled at known pixels on both headless backends (GL on
// the offscreen driver and the software fallback), which must agree.
#include "RenderFixtures.h"

#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/gfx/Texture2D.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/scene/View.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine::test {
namespace {

// A 200 x 300 target showing a 200 x 300 design area: one design point per pixel, y flipped.
class RenderScene : public ::testing::TestWithParam<HeadlessBackend::Mode>
{
protected:
    void SetUp() override
    {
        _render = std::make_unique<HeadlessRender>(200, 300, Size(200, 300), GetParam());
        ASSERT_TRUE(_render->ok());
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeTestAtlas(_data.path())));
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }

    Sprite* addSprite(const char* frame, const Vec2& position, float scale = 1.0f, Node* parent = nullptr)
    {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
        EXPECT_NE(sprite, nullptr) << frame;
        sprite->setPosition(position);
        sprite->setScale(scale);
        (parent ? parent : _scene)->addChild(sprite);
        return sprite;
    }

    Color4B at(float x, float y) const { return _render->pixelAtDesign(Vec2(x, y)); }

    TempDataDir _data;
    std::unique_ptr<HeadlessRender> _render;
    Scene* _scene = nullptr;
};

TEST_P(RenderScene, TintAndOpacityColourTheSprite)
{
    Sprite* tinted = addSprite("white.png", Vec2(50, 50), 4.0f);
    tinted->setColor(Color3B(255, 128, 0));
    Sprite* faded = addSprite("white.png", Vec2(150, 50), 4.0f);
    faded->setOpacity(128);
    _render->step();

    EXPECT_TRUE(colorNear(at(50, 50), Color4B(255, 128, 0, 255), 3));
    EXPECT_TRUE(colorNear(at(150, 50), Color4B(128, 128, 128, 255), 3));
    // Outside both sprites the frame stays cleared.
    EXPECT_TRUE(colorNear(at(100, 200), kBlack, 0));
}

TEST_P(RenderScene, FramesKeepTheirOrientationRotationAndTrim)
{
    addSprite("quadrants.png", Vec2(40, 240), 4.0f); // covers 8..72 x 208..272
    addSprite("rotated.png", Vec2(140, 240), 4.0f); // 64 x 32: 108..172 x 224..256
    Sprite* trimmed = addSprite("trimmed.png", Vec2(40, 100), 4.0f);
    _render->step();

    EXPECT_TRUE(colorNear(at(24, 256), kRed)); // top-left
    EXPECT_TRUE(colorNear(at(56, 256), kGreen)); // top-right
    EXPECT_TRUE(colorNear(at(24, 224), kBlue)); // bottom-left
    EXPECT_TRUE(colorNear(at(56, 224), kYellow)); // bottom-right

    EXPECT_TRUE(colorNear(at(124, 240), kRed));
    EXPECT_TRUE(colorNear(at(156, 240), kGreen));

    // The trimmed frame keeps its original 16 x 16 size and draws only its bottom-right quarter.
    EXPECT_EQ(trimmed->getContentSize(), Size(16, 16));
    EXPECT_TRUE(colorNear(at(56, 84), kWhite));
    EXPECT_TRUE(colorNear(at(24, 116), kBlack, 0));
    EXPECT_TRUE(colorNear(at(56, 116), kBlack, 0));
    EXPECT_TRUE(colorNear(at(24, 84), kBlack, 0));
}

TEST_P(RenderScene, FlippedSpriteMirrorsItsFrame)
{
    Sprite* sprite = addSprite("quadrants.png", Vec2(100, 150), 4.0f);
    sprite->setFlippedX(true);
    sprite->setFlippedY(true);
    _render->step();

    EXPECT_TRUE(colorNear(at(84, 166), kYellow));
    EXPECT_TRUE(colorNear(at(116, 134), kRed));
}

TEST_P(RenderScene, RotatedChildOfScaledParentLandsWhereTheTransformSays)
{
    Node* parent = Node::create();
    parent->setPosition(60, 100);
    parent->setScale(2.0f, 1.5f);
    parent->setRotation(15.0f);
    _scene->addChild(parent);
    Sprite* child = addSprite("quadrants.png", Vec2(20, 30), 2.0f, parent);
    child->setRotation(90.0f);
    _render->step();

    // Centres of the four quadrants in the child's content space.
    const struct
    {
        Vec2 local;
        Color4B color;
    } cases[] = {{{4, 12}, kRed}, {{12, 12}, kGreen}, {{4, 4}, kBlue}, {{12, 4}, kYellow}};
    for (const auto& c : cases) {
        const Vec2 world = child->convertToWorldSpace(c.local);
        EXPECT_TRUE(colorNear(at(world.x, world.y), c.color)) << "at world " << world.x << ", " << world.y;
    }
    // A quarter turn clockwise takes the top-left (red) quadrant to the top-right: red ends up
    // right of blue on screen.
    EXPECT_GT(child->convertToWorldSpace({4, 12}).x, child->convertToWorldSpace({4, 4}).x);
}

TEST_P(RenderScene, OpacityCascadesOnlyWhereEnabled)
{
    Node* cascading = Node::create();
    cascading->setCascadeOpacityEnabled(true);
    _scene->addChild(cascading);
    Node* plain = Node::create();
    _scene->addChild(plain);
    addSprite("white.png", Vec2(50, 150), 4.0f, cascading);
    addSprite("white.png", Vec2(150, 150), 4.0f, plain);
    cascading->setOpacity(64);
    plain->setOpacity(64);
    _render->step();

    EXPECT_TRUE(colorNear(at(50, 150), Color4B(64, 64, 64, 255), 3));
    EXPECT_TRUE(colorNear(at(150, 150), kWhite, 0));
}

TEST_P(RenderScene, GlobalZOrderBeatsSceneOrderAndLocalZOrderSortsSiblings)
{
    // Added first but with the higher global z-order: drawn last.
    Sprite* front = addSprite("quadrants.png", Vec2(50, 150), 4.0f);
    front->setGlobalZOrder(1.0f);
    addSprite("white.png", Vec2(50, 150), 4.0f);
    // Local z-order: the later child with -1 goes below its earlier sibling.
    addSprite("quadrants.png", Vec2(150, 150), 4.0f);
    Sprite* below = addSprite("white.png", Vec2(150, 150), 4.0f);
    below->setLocalZOrder(-1);
    _render->step();

    EXPECT_TRUE(colorNear(at(34, 166), kRed));
    EXPECT_TRUE(colorNear(at(134, 166), kRed));
}

TEST_P(RenderScene, OverlayDrawsAboveTheSceneWhateverItsZOrder)
{
    Sprite* scenic = addSprite("quadrants.png", Vec2(100, 150), 4.0f);
    scenic->setGlobalZOrder(1000.0f);
    Node* overlay = Node::create();
    Sprite* popup = Sprite::createWithSpriteFrameName("white.png");
    popup->setPosition(100, 150);
    popup->setScale(2.0f);
    overlay->addChild(popup);
    Director::getInstance()->setNotificationNode(overlay);
    overlay->onEnter();
    _render->step();

    EXPECT_TRUE(colorNear(at(100, 150), kWhite));
    EXPECT_TRUE(colorNear(at(74, 174), kRed));
    overlay->onExit();
    Director::getInstance()->setNotificationNode(nullptr);
}

TEST_P(RenderScene, QuadsSharingATextureGoOutInOneCall)
{
    for (int i = 0; i < 10; ++i) {
        addSprite(i % 2 ? "white.png" : "quadrants.png", Vec2(10.0f + 18.0f * static_cast<float>(i), 20.0f));
    }
    _render->step();
    EXPECT_EQ(_render->renderer().getLastFrameStats().quads, 10u);
    EXPECT_EQ(_render->renderer().getLastFrameStats().drawCalls, 1u);
}

// A row of atlas sprites, a solid blue layer (80, 130) to (120, 170), then one more white sprite
// (16 x 16): the sprite joins the row's call unless it overlaps the layer (or comes within a
// pixel of it), and wherever it lands it is drawn over the layer, never under it.
TEST_P(RenderScene, AQuadJoinsAnEarlierCallOfItsTextureOnlyPastQuadsItDoesNotOverlap)
{
    struct Case
    {
        const char* name;
        Vec2 sprite;
        size_t calls;
        // A point of the sprite: white whether or not it lies on the layer.
        Vec2 onSprite;
    };
    const Case cases[] = {
        {"apart from the layer", Vec2(30, 200), 2, Vec2(30, 200)},
        {"on the layer", Vec2(100, 150), 3, Vec2(95, 145)},
        {"half a pixel from the layer's edge", Vec2(128.5f, 150), 3, Vec2(121.5f, 150)},
        {"overlapping the layer's corner", Vec2(125, 175), 3, Vec2(118.5f, 168.5f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _scene->removeAllChildren();
        for (int i = 0; i < 10; ++i) {
            addSprite(i % 2 ? "white.png" : "quadrants.png",
                      Vec2(10.0f + 18.0f * static_cast<float>(i), 20.0f));
        }
        LayerColor* layer = LayerColor::create(kBlue, 40, 40);
        layer->setPosition(80, 130);
        _scene->addChild(layer);
        addSprite("white.png", c.sprite);
        _render->step();

        EXPECT_EQ(_render->renderer().getLastFrameStats().quads, 12u);
        EXPECT_EQ(_render->renderer().getLastFrameStats().drawCalls, c.calls);
        EXPECT_TRUE(colorNear(at(c.onSprite.x, c.onSprite.y), kWhite, 0));
        EXPECT_TRUE(colorNear(at(82, 132), kBlue, 0));
        EXPECT_TRUE(colorNear(at(28, 20), kWhite, 0)); // the row's second sprite
    }
}

// A row of atlas sprites, a red TrueType label whose box (40, 150) to (160, 250) holds its text
// at the bottom, then one more white sprite: the label changes no pixel outside its text, so a
// sprite in the empty top of its box still joins the row's call, while one on the text must go
// out after the label and cover its glyphs.
TEST_P(RenderScene, AQuadJoinsAnEarlierCallPastALabelWhereItMissesTheText)
{
    struct Case
    {
        const char* name;
        Vec2 sprite;
        size_t calls;
    };
    const Case cases[] = {
        {"in the empty top of the label's box", Vec2(100, 230), 2},
        {"on the text", Vec2(56, 165), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _scene->removeAllChildren();
        for (int i = 0; i < 10; ++i) {
            addSprite("white.png", Vec2(10.0f + 18.0f * static_cast<float>(i), 20.0f));
        }
        Label* label = Label::createWithTTF("ao", kDejaVuSans, 30, Size(120, 100), TextHAlignment::Left,
                                            TextVAlignment::Bottom);
        ASSERT_NE(label, nullptr);
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setPosition(40, 150);
        label->setColor(Color3B(255, 0, 0));
        _scene->addChild(label);
        addSprite("white.png", c.sprite);
        _render->step();

        EXPECT_EQ(_render->renderer().getLastFrameStats().quads, 12u);
        EXPECT_EQ(_render->renderer().getLastFrameStats().drawCalls, c.calls);
        const Rect sprite(c.sprite.x - 8.0f, c.sprite.y - 8.0f, 16.0f, 16.0f);
        int redOutsideSprite = 0;
        for (float y = 140.5f; y < 260.0f; y += 1.0f) {
            for (float x = 30.5f; x < 170.0f; x += 1.0f) {
                const Color4B pixel = at(x, y);
                if (sprite.containsPoint(Vec2(x, y))) {
                    EXPECT_TRUE(colorNear(pixel, kWhite, 0)) << x << ", " << y;
                } else if (pixel.r > 128 && pixel.g == 0) {
                    ++redOutsideSprite;
                }
            }
        }
        EXPECT_GT(redOutsideSprite, 0);
        EXPECT_TRUE(colorNear(at(28, 20), kWhite, 0));
    }
}

// Nothing is drawn of a quad wholly outside the frame, nor queued of a fully faded one; a quad
// reaching past the frame's edge keeps its place under what is drawn over it (on GL it is cut to
// the edge first) and still shares a call with the quads of its kind.
TEST_P(RenderScene, QuadsOutsideTheFrameAreLeftOutAndQuadsPastItsEdgeKeepTheirOrder)
{
    addSprite("white.png", Vec2(50, 50));
    addSprite("white.png", Vec2(-40, 50));
    LayerColor* faded = LayerColor::create(kRed, 20, 20);
    faded->setPosition(40, 40);
    faded->setOpacity(0);
    _scene->addChild(faded);
    _render->step();
    EXPECT_EQ(_render->renderer().getLastFrameStats().quads, 2u);
    EXPECT_EQ(_render->renderer().getLastFrameStats().drawCalls, 1u);
    EXPECT_TRUE(colorNear(at(50, 50), kWhite, 0));
    EXPECT_TRUE(colorNear(at(59, 59), kBlack, 0));

    _scene->removeAllChildren();
    addSprite("white.png", Vec2(50, 50));
    addSprite("white.png", Vec2(196, 50)); // 188 to 204: past the right edge
    LayerColor* over = LayerColor::create(kRed, 10, 10);
    over->setPosition(185, 45);
    _scene->addChild(over);
    addSprite("white.png", Vec2(100, 50));
    _render->step();

    EXPECT_EQ(_render->renderer().getLastFrameStats().drawCalls, 2u);
    EXPECT_TRUE(colorNear(at(190, 50), kRed, 0));
    EXPECT_TRUE(colorNear(at(199, 50), kWhite, 0));
    EXPECT_TRUE(colorNear(at(199, 40), kBlack, 0));
    EXPECT_TRUE(colorNear(at(50, 50), kWhite, 0));
    EXPECT_TRUE(colorNear(at(100, 50), kWhite, 0));
}

TEST_P(RenderScene, LayerColorFillsItsRectangleWithColourAndOpacity)
{
    LayerColor* layer = LayerColor::create(Color4B(0, 200, 100, 255), 100, 50);
    layer->setPosition(20, 30);
    _scene->addChild(layer);
    LayerColor* halfRed = LayerColor::create(Color4B(255, 0, 0, 128), 50, 50);
    halfRed->setPosition(70, 200);
    _scene->addChild(halfRed);
    _render->step();

    EXPECT_TRUE(colorNear(at(21, 31), Color4B(0, 200, 100, 255), 0));
    EXPECT_TRUE(colorNear(at(119, 79), Color4B(0, 200, 100, 255), 0));
    EXPECT_TRUE(colorNear(at(121, 55), kBlack, 0));
    EXPECT_TRUE(colorNear(at(95, 225), Color4B(128, 0, 0, 255), 2));
}

// The opaque background filling the frame is painted by the clear; what lies above it blends
// onto it as it would onto the drawn layer, and a background short of an edge is drawn as before.
TEST_P(RenderScene, OpaqueFullScreenBottomLayerBecomesTheClear)
{
    const Color4B blue(10, 120, 230, 255);
    _scene->addChild(LayerColor::create(blue));
    LayerColor* halfRed = LayerColor::create(Color4B(255, 0, 0, 128), 50, 50);
    halfRed->setPosition(20, 20);
    _scene->addChild(halfRed);
    addSprite("white.png", Vec2(150, 250), 4.0f);
    _render->step();

    const Renderer::FrameStats& stats = _render->renderer().getLastFrameStats();
    EXPECT_TRUE(stats.backgroundAsClear);
    EXPECT_EQ(stats.quads, 3u);
    EXPECT_EQ(stats.drawCalls, 2u);
    EXPECT_TRUE(colorNear(at(100, 150), blue, 0));
    EXPECT_TRUE(colorNear(at(45, 45), Color4B(133, 60, 115, 255), 3));
    EXPECT_TRUE(colorNear(at(150, 250), kWhite, 0));

    _scene->removeAllChildren();
    _scene->addChild(LayerColor::create(blue, 199, 300));
    _render->step();
    EXPECT_FALSE(_render->renderer().getLastFrameStats().backgroundAsClear);
    EXPECT_TRUE(colorNear(at(100, 150), blue, 0));
    EXPECT_TRUE(colorNear(_render->pixelAt(199, 150), kBlack, 0));
}

TEST_P(RenderScene, ReadBackFillsTheImageItIsGivenInPlace)
{
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 100, 300);
    _scene->addChild(layer);
    _render->step();
    Image frame;
    ASSERT_TRUE(_render->renderer().readFrame(frame));
    ASSERT_EQ(frame.getWidth(), 200);
    ASSERT_EQ(frame.getHeight(), 300);
    const uint8_t* const storage = frame.getData();
    EXPECT_TRUE(colorNear(frame.getPixel(50, 10), kBlue, 0));
    EXPECT_TRUE(colorNear(frame.getPixel(150, 10), kBlack, 0));

    layer->setColor(Color3B(0, 255, 0));
    _render->step();
    ASSERT_TRUE(_render->renderer().readFrame(frame));
    EXPECT_EQ(frame.getData(), storage);
    EXPECT_TRUE(colorNear(frame.getPixel(50, 290), kGreen, 0));
    EXPECT_TRUE(colorNear(frame.getPixel(150, 290), kBlack, 0));
}

TEST_P(RenderScene, FadeTransitionCoversTheScreenWithItsColour)
{
    LayerColor* old = LayerColor::create(Color4B(0, 0, 255, 255));
    _scene->addChild(old);
    _render->step();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next, Color3B(255, 255, 255)));

    _render->step(0.25f); // a quarter in: the old scene half covered by white
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    const uint8_t opacity = fade->getCoverOpacity();
    EXPECT_GT(opacity, 0);
    EXPECT_LT(opacity, 255);
    const uint8_t blended = static_cast<uint8_t>(opacity);
    EXPECT_TRUE(colorNear(at(100, 150), Color4B(blended, blended, 255, 255), 3));

    _render->step(0.25f); // the midpoint: only the colour
    EXPECT_TRUE(colorNear(at(100, 150), kWhite, 3));
    _render->step(0.6f); // past the end: the new scene alone
    EXPECT_TRUE(colorNear(at(100, 150), kGreen, 0));
}

INSTANTIATE_TEST_SUITE_P(Backends, RenderScene,
                         ::testing::Values(HeadlessBackend::Mode::PreferGl, HeadlessBackend::Mode::Software),
                         [](const ::testing::TestParamInfo<HeadlessBackend::Mode>& mode) {
                             return mode.param == HeadlessBackend::Mode::PreferGl ? "Gl" : "Software";
                         });

// A small frame far into a large texture, stretched over most of a large frame (a share card's
// centre, a full-screen panel): SDL's software triangle filler loses the texture coordinates
// once the drawn area times the texel position grows past about 2^29, and then samples the
// wrong texels or reads outside the texture. Both backends must show the frame's own texels,
// half transparent over the cleared frame, evenly: no pixel left out or blended twice.
class LargeQuad : public ::testing::TestWithParam<HeadlessBackend::Mode>
{
};

TEST_P(LargeQuad, AFrameFarIntoItsTextureStretchedOverTheFrameShowsItsOwnTexelsEvenly)
{
    HeadlessRender render(1024, 1024, Size(1024, 1024), GetParam());
    ASSERT_TRUE(render.ok());
    Image image(2048, 2048, kBlue);
    for (int y = 2000; y < 2032; ++y) {
        for (int x = 2000; x < 2032; ++x) {
            image.setPixel(x, y, kRed);
        }
    }
    RefPtr<Texture2D> texture(Texture2D::createWithImage(std::move(image)));
    ASSERT_TRUE(texture);
    RefPtr<SpriteFrame> frame(
        SpriteFrame::create(texture.get(), Rect(2000, 2000, 32, 32), false, Vec2(0, 0), Size(32, 32)));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);

    struct Case
    {
        float scale;
        float rotation;
        float halfSide; // of the drawn square, in pixels
    };
    for (const Case& c :
         {Case{30.0f, 0.0f, 480.0f}, Case{21.0f, 45.0f, 336.0f}, Case{30.0f, 10.0f, 480.0f}}) {
        scene->removeAllChildren();
        Sprite* sprite = Sprite::createWithSpriteFrame(frame.get());
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(512, 512);
        sprite->setScale(c.scale);
        sprite->setRotation(c.rotation);
        sprite->setOpacity(160);
        scene->addChild(sprite);
        render.step();
        // Every pixel well inside the square (a texel is 20 to 30 pixels, so filtering at the
        // frame's border stays out of reach).
        const float radians = c.rotation * 3.14159265f / 180.0f;
        const float reach = c.halfSide - 40.0f;
        int wrong = 0;
        Color4B firstWrong;
        for (float a = -reach; a <= reach; a += 1.0f) {
            for (float b = -reach; b <= reach; b += 1.0f) {
                const float x = 512.0f + a * std::cos(radians) - b * std::sin(radians);
                const float y = 512.0f + a * std::sin(radians) + b * std::cos(radians);
                const Color4B pixel = render.pixelAt(static_cast<int>(x), static_cast<int>(y));
                if (!colorNear(pixel, Color4B(160, 0, 0, 255), 2)) {
                    firstWrong = wrong == 0 ? pixel : firstWrong;
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "scale " << c.scale << ", rotation " << c.rotation << ", first wrong pixel "
                            << static_cast<int>(firstWrong.r) << "," << static_cast<int>(firstWrong.g) << ","
                            << static_cast<int>(firstWrong.b);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LargeQuad,
                         ::testing::Values(HeadlessBackend::Mode::PreferGl, HeadlessBackend::Mode::Software),
                         [](const ::testing::TestParamInfo<HeadlessBackend::Mode>& mode) {
                             return mode.param == HeadlessBackend::Mode::PreferGl ? "Gl" : "Software";
                         });

// The design area fitted into a frame of another shape: show-all scale and bars. With an opaque
// background the bars are drawn over the frame, without one the frame is kept off them; either
// way they stay black and what reaches past the design area does not show on them.
TEST(RenderFrame, DesignAreaIsLetterboxedIntoTheFrame)
{
    HeadlessRender render(400, 300, Size(1536, 2304)); // scale 300 / 2304, bars left and right
    ASSERT_TRUE(render.ok());
    Scene* scene = Scene::create();
    LayerColor* background = LayerColor::create(Color4B(255, 0, 0, 255));
    scene->addChild(background);
    // A layer that reaches beyond the design area is clipped to it, not drawn on the bars.
    LayerColor* wide = LayerColor::create(Color4B(0, 0, 255, 255), 4000, 100);
    wide->setPosition(-1000, 0);
    scene->addChild(wide);
    Director::getInstance()->runWithScene(scene);

    const float width = 1536.0f * 300.0f / 2304.0f; // 200 pixels
    const int left = static_cast<int>((400 - width) / 2);
    for (const bool opaqueBackground : {true, false}) {
        SCOPED_TRACE(opaqueBackground ? "opaque background" : "translucent background");
        background->setOpacity(opaqueBackground ? 255 : 254);
        render.step();
        EXPECT_EQ(render.renderer().getLastFrameStats().backgroundAsClear, opaqueBackground);
        EXPECT_TRUE(colorNear(render.pixelAt(0, 150), kBlack, 0));
        EXPECT_TRUE(colorNear(render.pixelAt(left - 1, 150), kBlack, 0));
        EXPECT_TRUE(colorNear(render.pixelAt(left, 150), kRed, 1));
        EXPECT_TRUE(colorNear(render.pixelAt(400 - left - 1, 150), kRed, 1));
        EXPECT_TRUE(colorNear(render.pixelAt(400 - left, 150), kBlack, 0));
        EXPECT_TRUE(colorNear(render.pixelAt(399, 150), kBlack, 0));
        EXPECT_TRUE(colorNear(render.pixelAt(200, 298), kBlue, 0));
        EXPECT_TRUE(colorNear(render.pixelAt(left - 2, 298), kBlack, 0));
        EXPECT_TRUE(colorNear(render.pixelAt(400 - left + 1, 298), kBlack, 0));
    }
    // The design point (768, 1152) is the frame's centre.
    const Vec2 centre = render.designToPixel(Vec2(768, 1152));
    EXPECT_FLOAT_EQ(centre.x, 200.0f);
    EXPECT_FLOAT_EQ(centre.y, 150.0f);
}

} // namespace
} // namespace engine::test
