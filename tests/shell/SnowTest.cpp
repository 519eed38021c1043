// The snow: one flake every 0.2 s up to 300, where and how a flake falls, its 5 s rest out of
// sight, recycling after creation has stopped, moving while hidden, and reset.
#include "shell/LayerSnowFlake.h"
#include "shell/SnowFlake.h"

#include "engine/base/Random.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "storage/Setting.h"
#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kLargestDraw = 2147483647; // the C generator's largest value: r just below 1

class SnowTest : public engine::test::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("GameUI.plist"));
        engine::random::setCSource([this] { return _draw; });
        _snow = LayerSnowFlake::create();
        ASSERT_NE(_snow, nullptr);
        scene()->addChild(_snow);
    }
    void TearDown() override { engine::random::setCSource(nullptr); }

    static void stepSeconds(float seconds, float dt = 0.1f)
    {
        for (float t = 0.0f; t < seconds - dt / 2; t += dt) {
            engine::Director::getInstance()->step(dt);
        }
    }
    SnowFlake* flake(size_t index) const { return dynamic_cast<SnowFlake*>(_snow->getChildren().at(index)); }
    // The height at which a flake is just out of sight below the bottom edge.
    static float groundOf(const SnowFlake* f) { return -0.5f * f->getContentSize().height; }

    engine::test::TempDataDir _data;
    LayerSnowFlake* _snow = nullptr;
    int _draw = 0;
};

} // namespace

TEST_F(SnowTest, OneFlakeEveryFifthOfASecondUpToThreeHundred)
{
    stepSeconds(0.1f);
    EXPECT_EQ(_snow->getFlakeCount(), 0);
    stepSeconds(0.1f);
    EXPECT_EQ(_snow->getFlakeCount(), 1);
    stepSeconds(1.0f);
    EXPECT_EQ(_snow->getFlakeCount(), 6);

    stepSeconds(60.0f - 1.2f);
    EXPECT_EQ(_snow->getFlakeCount(), 300);
    stepSeconds(30.0f, 0.25f);
    EXPECT_EQ(_snow->getFlakeCount(), 300);
    EXPECT_EQ(_snow->getChildrenCount(), 300u);
    EXPECT_FALSE(_snow->isScheduled(LayerSnowFlake::kCreateKey));
    for (engine::Node* child : _snow->getChildren()) {
        ASSERT_EQ(child->getLocalZOrder(), LayerSnowFlake::kFlakeZOrder);
    }
}

TEST_F(SnowTest, FlakeStartsOnTheTopEdgeAndFallsWithItsDrawnDrift)
{
    const engine::Size size = _snow->getContentSize();
    struct Case
    {
        int draw;
        float x, scale, dx, dy; // per second
    };
    const Case cases[] = {
        {0, 0.05f * size.width, 0.5f, -50.0f, -100.0f},
        {kLargestDraw, 0.9f * size.width, 1.0f, 50.0f, -200.0f},
    };
    for (const Case& c : cases) {
        _snow->resetSnowFlake();
        _draw = c.draw;
        // Made in the last frame's scheduler phase, it has fallen for that 0.001 s frame only.
        engine::Director::getInstance()->step(0.199f);
        engine::Director::getInstance()->step(0.001f);
        ASSERT_EQ(_snow->getChildrenCount(), 1u);
        SnowFlake* f = flake(0);
        EXPECT_NEAR(f->getPositionX(), c.x, 0.1f);
        EXPECT_NEAR(f->getPositionY(), size.height, 0.21f);
        EXPECT_NEAR(f->getScale(), c.scale, 1e-6f);

        const engine::Vec2 start = f->getPosition();
        stepSeconds(1.0f, 1.0f / 60.0f);
        EXPECT_NEAR(f->getPositionX() - start.x, c.dx, 0.5f);
        EXPECT_NEAR(f->getPositionY() - start.y, c.dy, 0.5f);
        EXPECT_NEAR(f->getScale(), c.scale, 1e-6f);
    }
}

TEST_F(SnowTest, FallenFlakeRestsFiveSecondsOutOfSightThenFallsFromTheTopAgain)
{
    stepSeconds(0.2f);
    SnowFlake* f = flake(0);
    // Held still at the ground: only the comparison decides.
    f->stopAllActions();
    f->setPosition(100.0f, groundOf(f) + 0.01f);
    stepSeconds(0.1f);
    EXPECT_EQ(f->flakeState, SnowFlake::kStateFalling);

    f->setPositionY(groundOf(f)); // exactly at the ground counts
    stepSeconds(0.1f);
    ASSERT_EQ(f->flakeState, SnowFlake::kStateResting);
    const engine::Vec2 restingAt = f->getPosition();

    stepSeconds(4.8f);
    EXPECT_EQ(f->flakeState, SnowFlake::kStateResting);
    EXPECT_EQ(f->getPosition(), restingAt);

    stepSeconds(0.2f);
    EXPECT_EQ(f->flakeState, SnowFlake::kStateFalling);
    // Back on the top edge at the drawn x, less at most one 0.1 s frame of fall.
    EXPECT_NEAR(f->getPositionY(), _snow->getContentSize().height, 10.01f);
    EXPECT_NEAR(f->getPositionX(), 0.05f * _snow->getContentSize().width, 5.01f);
}

TEST_F(SnowTest, FlakesKeepCyclingAfterCreationStoppedTheLastOneIncluded)
{
    _draw = kLargestDraw; // fastest fall: the screen in about 12 s
    stepSeconds(60.0f, 0.2f);
    ASSERT_EQ(_snow->getFlakeCount(), 300);
    SnowFlake* last = flake(299);
    int rests = 0;
    int restarts = 0;
    int previous = last->flakeState;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        engine::Director::getInstance()->step(1.0f / 60.0f);
        if (last->flakeState != previous) {
            (last->flakeState == SnowFlake::kStateResting ? rests : restarts)++;
            previous = last->flakeState;
        }
    }
    EXPECT_GE(rests, 2);
    EXPECT_GE(restarts, 2);
    EXPECT_EQ(_snow->getChildrenCount(), 300u);
}

TEST_F(SnowTest, CyclingFlakesRunTheirOwnTwoActionsAgainAndNothingElse)
{
    _draw = kLargestDraw; // fastest fall: the screen in about 12 s, so each flake cycles often
    stepSeconds(60.0f, 0.2f);
    ASSERT_EQ(_snow->getFlakeCount(), 300);
    struct Kept
    {
        const SnowFlake* flake;
        const engine::Action* fall;
        const engine::Action* rest;
    };
    std::vector<Kept> kept;
    for (size_t i = 0; i < _snow->getChildrenCount(); ++i) {
        const SnowFlake* f = flake(i);
        ASSERT_NE(f->getFallAction(), nullptr);
        ASSERT_NE(f->getRestAction(), nullptr);
        kept.push_back({f, f->getFallAction(), f->getRestAction()});
    }
    SnowFlake* first = flake(0);
    int restarts = 0;
    int previous = first->flakeState;
    for (int frame = 0; frame < 60 * 45; ++frame) {
        engine::Director::getInstance()->step(1.0f / 60.0f);
        if (first->flakeState != previous && first->flakeState == SnowFlake::kStateFalling) {
            ++restarts;
            // Back on the top edge and falling by the drift drawn for this cycle, with the same
            // fall action as every cycle before.
            EXPECT_NEAR(first->getPositionY(), _snow->getContentSize().height, 200.0f / 60.0f + 0.01f);
            EXPECT_EQ(first->getActionByTag(engine::Action::kInvalidTag), kept[0].fall);
        }
        previous = first->flakeState;
    }
    EXPECT_GE(restarts, 2);
    ASSERT_EQ(_snow->getChildrenCount(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const SnowFlake* f = flake(i);
        ASSERT_EQ(f, kept[i].flake) << "flakes are never made anew";
        EXPECT_EQ(f->getFallAction(), kept[i].fall);
        EXPECT_EQ(f->getRestAction(), kept[i].rest);
        ASSERT_EQ(f->getNumberOfRunningActions(), 1u);
        const engine::Action* running = f->getActionByTag(engine::Action::kInvalidTag);
        EXPECT_EQ(running, f->flakeState == SnowFlake::kStateFalling ? kept[i].fall : kept[i].rest);
    }
}

TEST_F(SnowTest, HiddenLayerStillMakesAndMovesFlakes)
{
    Setting::getInstance()->setSnowOn(false);
    _snow->selfShow();
    EXPECT_FALSE(_snow->isVisible());

    stepSeconds(1.0f);
    ASSERT_EQ(_snow->getFlakeCount(), 5);
    const float y = flake(0)->getPositionY();
    stepSeconds(1.0f);
    EXPECT_LT(flake(0)->getPositionY(), y - 50.0f);
    EXPECT_EQ(_snow->getFlakeCount(), 10);

    Setting::getInstance()->setSnowOn(true);
    _snow->selfShow();
    EXPECT_TRUE(_snow->isVisible());
    EXPECT_EQ(_snow->getFlakeCount(), 10); // shown where they are, not started again
}

TEST_F(SnowTest, ResetRemovesEveryFlakeAndCreationStartsAgainFromNone)
{
    stepSeconds(61.0f, 0.25f);
    ASSERT_EQ(_snow->getFlakeCount(), 300);
    _snow->resetSnowFlake();
    EXPECT_EQ(_snow->getFlakeCount(), 0);
    EXPECT_EQ(_snow->getChildrenCount(), 0u);

    stepSeconds(0.1f);
    EXPECT_EQ(_snow->getFlakeCount(), 0);
    stepSeconds(0.1f);
    EXPECT_EQ(_snow->getFlakeCount(), 1);
}

TEST_F(SnowTest, AResetHandsTheSameFlakesOutAgainAndTheyCycleAsBefore)
{
    _draw = kLargestDraw; // fastest fall
    stepSeconds(61.0f, 0.25f);
    ASSERT_EQ(_snow->getChildrenCount(), 300u);
    std::vector<const engine::Node*> before(_snow->getChildren().begin(), _snow->getChildren().end());
    _snow->resetSnowFlake();
    ASSERT_EQ(_snow->getChildrenCount(), 0u);

    stepSeconds(61.0f, 0.25f);
    ASSERT_EQ(_snow->getChildrenCount(), 300u);
    std::vector<const engine::Node*> after(_snow->getChildren().begin(), _snow->getChildren().end());
    EXPECT_EQ(after, before) << "the same flakes, handed out in the same order";

    // The first flake handed out after the reset watches its height again: it rests and falls.
    SnowFlake* f = flake(0);
    int rests = 0;
    int restarts = 0;
    int previous = f->flakeState;
    for (int frame = 0; frame < 60 * 25; ++frame) {
        engine::Director::getInstance()->step(1.0f / 60.0f);
        if (f->flakeState != previous) {
            (f->flakeState == SnowFlake::kStateResting ? rests : restarts)++;
            previous = f->flakeState;
        }
    }
    EXPECT_GE(rests, 1);
    EXPECT_GE(restarts, 1);
}

// Every game scene makes a snow layer of its own: over a long run (and a test or fuzz process
// makes thousands) the room its flakes reserve for their actions is the same room each time.
TEST_F(SnowTest, SnowLayersMadeOneAfterAnotherReserveNoMoreThanOneOfThemNeeds)
{
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    const size_t afterOne = actions->getSpareTargetCount();
    ASSERT_GE(afterOne, static_cast<size_t>(LayerSnowFlake::kMaxFlakes));
    for (int layer = 0; layer < 20; ++layer) {
        _snow->removeFromParent();
        _snow = LayerSnowFlake::create();
        ASSERT_NE(_snow, nullptr);
        scene()->addChild(_snow);
        stepSeconds(2.0f);
    }
    EXPECT_LE(actions->getSpareTargetCount(), afterOne);
}

TEST(SnowFlakeGround, SharedGroundStartsAtZero)
{
    EXPECT_EQ(SnowFlake::gloGroundFlor, 0);
}
