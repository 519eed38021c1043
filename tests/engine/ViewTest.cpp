/*
 * Checks how a View fits a fixed design area into a frame of another shape, and that the director
 * reports the view's sizes. One scale serves both axes, the space left over becomes equal bars,
 * and frame points map back through the same scale and offset.
 */
#include "engine/scene/View.h"
#include "engine/scene/Director.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(View, ShowAllFitsTheDesignAndCentresIt)
{
    struct Case
    {
        Size frame;
        float scale;
        Rect viewport;
    };
    // For 1080 x 1920 the ratios are 1080 / 1536 = 0.703125 and 1920 / 2304 = 0.833, and the
    // smaller wins. The picture is then 2304 * 0.703125 = 1620 high, which leaves 300, or 150 for
    // each bar.
    const Case cases[] = {
        {{1080, 1920}, 0.703125f, {0, 150, 1080, 1620}}, // bars above and below
        {{1536, 2304}, 1.0f, {0, 0, 1536, 2304}},
        {{2304, 2304}, 1.0f, {384, 0, 1536, 2304}}, // bars left and right
        {{768, 1152}, 0.5f, {0, 0, 768, 1152}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.width);
        View* view = View::create("test", c.frame);
        view->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scale);
        EXPECT_EQ(view->getViewportRect(), c.viewport);
        EXPECT_EQ(view->getVisibleSize(), Size(1536, 2304));
        EXPECT_EQ(view->getVisibleOrigin(), Vec2::ZERO);
    }
}

TEST(View, FramePointsMapThroughTheLetterboxToDesignPoints)
{
    View* view = View::create("test", {1080, 1920});
    view->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
    struct Case
    {
        Vec2 frame;
        Vec2 design;
    };
    // Frame y runs down and design y runs up, so the picture's top edge at 150 maps to 2304.
    // Points in the bars are not clamped: (0, 0) comes out 213.3 units above the design's top.
    for (const Case c : {Case{{0, 150}, {0, 2304}}, Case{{540, 960}, {768, 1152}},
                         Case{{1080, 1770}, {1536, 0}}, Case{{0, 0}, {0, 2304 + 150 / 0.703125f}}}) {
        const Vec2 design = view->frameToDesign(c.frame);
        EXPECT_NEAR(design.x, c.design.x, 1e-2f);
        EXPECT_NEAR(design.y, c.design.y, 1e-2f);
    }
}

TEST(View, DirectorSizesComeFromTheView)
{
    Director* director = Director::getInstance();
    // These two checks need a director without a view, so they must run before the setup call.
    EXPECT_EQ(director->getVisibleSize(), Size::ZERO) << "no view yet";
    EXPECT_EQ(director->getWinSize(), Size::ZERO);
    engine::test::setUpHeadlessDirector({1080, 1920});
    EXPECT_EQ(director->getVisibleSize(), Size(1536, 2304));
    EXPECT_EQ(director->getWinSize(), Size(1536, 2304));
    EXPECT_EQ(director->getVisibleOrigin(), Vec2::ZERO);
    EXPECT_EQ(director->getOpenGLView()->getFrameSize(), Size(1080, 1920));
    EXPECT_FLOAT_EQ(director->getOpenGLView()->getScaleX(), 0.703125f);
}

TEST(View, IgnoresEmptySizes)
{
    View* view = View::create("test", {1080, 1920});
    view->setDesignResolutionSize(1536, 2304, ResolutionPolicy::ShowAll);
    // One side of zero or less is enough for a call to be ignored whole, leaving the earlier sizes
    // and scale.
    view->setDesignResolutionSize(0, 2304, ResolutionPolicy::ShowAll);
    view->setFrameSize({-1, 5});
    EXPECT_EQ(view->getDesignResolutionSize(), Size(1536, 2304));
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.703125f);
}
