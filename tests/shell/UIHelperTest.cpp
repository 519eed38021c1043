// The screen anchors are read once from the visible size; the two scale helpers read it afresh.
#include "shell/UIHelper.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

TEST(UIHelper, AnchorsComeFromTheVisibleSizeAtFirstUseAndScalesFromTheCurrentOne)
{
    engine::View* view = engine::test::setUpHeadlessDirector(engine::Size(1080, 1920));
    const UIHelper* ui = UIHelper::getInstance();
    EXPECT_EQ(ui->visibleSize, engine::Size(1536, 2304));
    EXPECT_EQ(ui->topLeft, engine::Vec2(0, 2304));
    EXPECT_EQ(ui->topRight, engine::Vec2(1536, 2304));
    EXPECT_EQ(ui->bottomLeft, engine::Vec2(0, 0));
    EXPECT_EQ(ui->bottomRight, engine::Vec2(1536, 0));
    EXPECT_EQ(ui->middleLeft, engine::Vec2(0, 1152));
    EXPECT_EQ(ui->middleRight, engine::Vec2(1536, 1152));
    EXPECT_EQ(ui->topCenter, engine::Vec2(768, 2304));
    EXPECT_EQ(ui->bottomCenter, engine::Vec2(768, 0));
    EXPECT_EQ(ui->center, engine::Vec2(768, 1152));

    engine::Node* sprite = engine::Node::create();
    sprite->setContentSize(engine::Size(768, 576)); // 2 wide, 4 high to cover
    EXPECT_FLOAT_EQ(UIHelper::getBackgroundScale(sprite), 4.0f);
    EXPECT_FLOAT_EQ(UIHelper::getScaleToFit(sprite), 2.0f);

    // A later design size changes the scales but not the anchors.
    view->setDesignResolutionSize(768, 1152, engine::ResolutionPolicy::ShowAll);
    EXPECT_FLOAT_EQ(UIHelper::getBackgroundScale(sprite), 2.0f);
    EXPECT_FLOAT_EQ(UIHelper::getScaleToFit(sprite), 1.0f);
    EXPECT_EQ(UIHelper::getInstance()->center, engine::Vec2(768, 1152));

    // Nothing to scale against: 1, with a log line.
    engine::Node* empty = engine::Node::create();
    engine::test::LogCapture log(engine::log::Level::Warning);
    EXPECT_FLOAT_EQ(UIHelper::getBackgroundScale(empty), 1.0f);
    EXPECT_FLOAT_EQ(UIHelper::getScaleToFit(nullptr), 1.0f);
    EXPECT_EQ(log.lines().size(), 2u);
}
