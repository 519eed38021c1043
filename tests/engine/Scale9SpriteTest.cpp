// Nine-slice panels: corners stay unscaled at any preferred size, edges and centre stretch.
#include "RenderFixtures.h"

#include "engine/base/Log.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRender.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// The members are built before SetUp runs and destroyed in reverse order, so the renderer goes
// away before the temporary directory that holds the atlas.
class Scale9 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp at once and GoogleTest then skips the test body, so
        // the tests can use the atlas and `_scene` without checking them again.
        ASSERT_TRUE(_render.ok());
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeTestAtlas(_data.path())));
        _scene = Scene::create();
        Director::getInstance()->runWithScene(_scene);
    }

    TempDataDir _data;
    HeadlessRender _render{300, 300, Size(300, 300)};
    Scene* _scene = nullptr;
};

TEST_F(Scale9, CornersStayUnscaledAtEveryPreferredSize)
{
    // The panel's corners are 10 x 10 red, its edges green, its centre blue.
    const Size sizes[] = {Size(30, 30), Size(120, 60), Size(250, 200)};
    for (const Size& size : sizes) {
        // The rect is the stretchable middle of the frame: it starts 10 in and is 10 wide, which
        // leaves 10 for the corner on either side of a frame of 30.
        Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(10, 10, 10, 10));
        ASSERT_NE(panel, nullptr);
        panel->setPreferredSize(size);
        panel->setPosition(150, 150);
        _scene->addChild(panel);
        _render.step();

        // The panel is centred on its position, so 120 x 60 gives left 90, bottom 120, right 210
        // and top 180.
        const float left = 150 - size.width / 2;
        const float bottom = 150 - size.height / 2;
        const float right = left + size.width;
        const float top = bottom + size.height;
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
        EXPECT_EQ(panel->getContentSize(), size);
        // Inside each corner, 2 points from both of its edges, and just past it on the inner side.
        for (const Vec2 corner :
             {Vec2(left, bottom), Vec2(right, bottom), Vec2(left, top), Vec2(right, top)}) {
            // The exact float comparison holds because `corner.x` is a copy of `left` or `right`.
            // The sign points into the panel: for the bottom right corner inX is -1 and inY is 1.
            const float inX = corner.x == left ? 1.0f : -1.0f;
            const float inY = corner.y == bottom ? 1.0f : -1.0f;
            EXPECT_TRUE(colorNear(_render.pixelAtDesign({corner.x + 2 * inX, corner.y + 2 * inY}), kRed));
            EXPECT_TRUE(colorNear(_render.pixelAtDesign({corner.x + 8 * inX, corner.y + 8 * inY}), kRed));
            // At 30 wide the panel has its natural size and no edge is stretched. Scaling the
            // whole frame to 120 would widen the corner to 40, and the sample 12 points in would
            // still be red.
            if (size.width > 30) {
                // Past the corner the stretched edge takes over (filtering blends the seam a little).
                const Color4B edge = _render.pixelAtDesign({corner.x + 12 * inX, corner.y + 2 * inY});
                EXPECT_GT(edge.g, edge.r) << int(edge.r) << ", " << int(edge.g);
            }
        }
        EXPECT_TRUE(colorNear(_render.pixelAtDesign({150, 150}), kBlue));
        EXPECT_TRUE(colorNear(_render.pixelAtDesign({left + 2, 150}), kGreen));
        EXPECT_TRUE(colorNear(_render.pixelAtDesign({150, top - 2}), kGreen));
        // All sizes share one scene and one position, so a panel left behind would still be drawn
        // together with the next one.
        panel->removeFromParent();
    }
}

TEST_F(Scale9, SmallerThanItsCornersShrinksThemEvenly)
{
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(10, 10, 10, 10));
    ASSERT_NE(panel, nullptr);
    // Two corners of 10 need 20 points but the width is 10, so each gets half: the panel spans x
    // 145 to 155 and y 120 to 180.
    panel->setPreferredSize(Size(10, 60));
    panel->setPosition(150, 150);
    _scene->addChild(panel);
    _render.step();
    // Two 5-point corners side by side, no centre column.
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({147, 125}), kRed));
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({153, 125}), kRed));
    // At half height the left column shows the green side edge. The next sample, at 143, lies 2
    // points outside the panel and must show the bare background.
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({148, 150}), kGreen));
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({143, 150}), kBlack, 0));
}

TEST_F(Scale9, TintAndZeroInsetsUseTheMiddleThird)
{
    Scale9Sprite* panel = Scale9Sprite::createWithSpriteFrameName("panel.png");
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(Size(90, 90));
    // The tint multiplies each channel, so a full 255 becomes 128 and the other two stay 0.
    panel->setColor(Color3B(128, 128, 128));
    panel->setPosition(150, 150);
    _scene->addChild(panel);
    _render.step();
    // The panel starts at 150 - 45 = 105, so 109 is 4 points into the bottom left corner.
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({109, 109}), Color4B(128, 0, 0, 255), 3));
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({150, 150}), Color4B(0, 0, 128, 255), 3));
}

TEST_F(Scale9, InsetsOutsideTheFrameFallBackToTheMiddleThird)
{
    Scale9Sprite* panel = nullptr;
    {
        // The capture ends with this block, so the one expected warning must come from creating
        // the panel and not from drawing it.
        engine::test::LogCapture logs(log::Level::Warning);
        // The rect runs from 20 to 60, past the end of a frame of 30. The panel is still made,
        // whereas an unknown frame name gives null.
        panel = Scale9Sprite::createWithSpriteFrameName("panel.png", Rect(20, 20, 40, 40));
        EXPECT_EQ(logs.lines().size(), 1u);
    }
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize(Size(90, 90));
    panel->setPosition(150, 150);
    _scene->addChild(panel);
    _render.step();
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({109, 109}), kRed));
    EXPECT_TRUE(colorNear(_render.pixelAtDesign({150, 150}), kBlue));
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("missing.png", Rect(1, 1, 1, 1)), nullptr);
}

} // namespace
} // namespace engine::test
