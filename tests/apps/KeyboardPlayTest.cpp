// Keyboard play goes through the same touches as the mouse: the same placements land on the
// same cells with the same score, and Escape sends the block home as a refused drop does.
#include "KeyboardPlay.h"
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/LandingPreview.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::KeyCode;
using gameplay_test::GameSceneTest;
using gameplay_test::Offered;
using namespace engine::test;

class KeyboardPlayTest : public GameSceneTest
{
protected:
    void press(KeyCode key)
    {
        _keys.onKey(key, scene());
        frames(1);
    }

    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            stepFrames(1);
            _keys.onFrame(scene());
        }
    }

    // Picks slot `slot` and steers its first tile to `cell` with the arrow keys.
    void steer(int slot, const BoardCell& cell)
    {
        press(slot == 0 ? KeyCode::Digit1 : slot == 1 ? KeyCode::Digit2 : KeyCode::Digit3);
        ASSERT_TRUE(_keys.isHolding());
        while (_keys.getAnchor().x != cell.x) {
            press(_keys.getAnchor().x < cell.x ? KeyCode::Right : KeyCode::Left);
        }
        while (_keys.getAnchor().y != cell.y) {
            press(_keys.getAnchor().y < cell.y ? KeyCode::Up : KeyCode::Down);
        }
    }

    KeyboardPlay _keys;
};

TEST_F(KeyboardPlayTest, LandsTheSameCellsAsAMouseDrag)
{
    makeScene();
    struct Case
    {
        Offered block;
        int slot;
        BoardCell cell;
    };
    const std::vector<Case> cases = {
        {{BlockType::Line3, 90.0f, TileType::Red}, 0, {9, 7}},
        {{BlockType::Corner5, 180.0f, TileType::Blue}, 1, {2, 2}},
        {{BlockType::Square2, 0.0f, TileType::Yellow}, 2, {0, 0}},
        {{BlockType::Line4, 270.0f, TileType::Green}, 1, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.block.type)) + " at " + std::to_string(c.cell.x) +
                     "," + std::to_string(c.cell.y));
        // The tray holds one block of each shape: the other slots get other shapes.
        std::vector<Offered> offer3 = {{BlockType::Single}, {BlockType::Line2}, {BlockType::Corner3}};
        offer3[static_cast<size_t>(c.slot)] = c.block;

        scene()->freeAllTile();
        offer(offer3);
        const int before = scene()->getScoreUI()->getScore();
        drag(tray()->getBlockList()[static_cast<size_t>(c.slot)], c.cell);
        stepSeconds(0.5f);
        const std::vector<BoardCell> byMouse = occupiedCells();
        const int mousePoints = scene()->getScoreUI()->getScore() - before;
        ASSERT_FALSE(byMouse.empty());

        scene()->freeAllTile();
        offer(offer3);
        const int start = scene()->getScoreUI()->getScore();
        steer(c.slot, c.cell);
        press(KeyCode::Enter);
        frames(30);
        EXPECT_FALSE(_keys.isHolding());
        EXPECT_EQ(occupiedCells(), byMouse);
        EXPECT_EQ(scene()->getScoreUI()->getScore() - start, mousePoints);
    }
}

TEST_F(KeyboardPlayTest, EscapeSendsTheBlockHomeAndKeysOutsideTheBoardAreRefused)
{
    makeScene();
    offer({{BlockType::Single}, {BlockType::Line5, 0.0f}, {BlockType::Line2}});
    BlockUI* line = tray()->getBlockList()[1];
    press(KeyCode::Digit2);
    ASSERT_TRUE(_keys.isHolding());
    EXPECT_EQ(tray()->getCurBlockSelected(), line);
    // A horizontal Line5 centred on the board has its first tile in column 2 or 3: three steps
    // left reach column 0, the fourth would leave the board and is refused.
    const int startX = _keys.getAnchor().x;
    for (int i = 0; i < startX; ++i) {
        EXPECT_TRUE(_keys.onKey(KeyCode::Left, scene()));
    }
    EXPECT_FALSE(_keys.onKey(KeyCode::Left, scene()));
    EXPECT_EQ(_keys.getAnchor().x, 0);

    press(KeyCode::Back);
    frames(30);
    EXPECT_FALSE(_keys.isHolding());
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    EXPECT_TRUE(occupiedCells().empty());
    EXPECT_EQ(line->getPosition(), line->getMyInitDraggingPos());
    EXPECT_EQ(effects().back(), "Sounds/add_fail.mp3");
    // Without a block held, the arrows and Enter do nothing.
    EXPECT_FALSE(_keys.onKey(KeyCode::Up, scene()));
    EXPECT_FALSE(_keys.onKey(KeyCode::Enter, scene()));
}

TEST_F(KeyboardPlayTest, HShowsTheHintWhileNoBlockIsHeld)
{
    makeScene();
    offer({{BlockType::Square2}, {BlockType::Line5, 0.0f}, {BlockType::Line2}});
    LandingPreview* preview = board()->getLandingPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(_keys.onKey(KeyCode::H, scene()));
    EXPECT_TRUE(preview->isShowingHint());
    EXPECT_EQ(preview->getOutlinedCells().size(), 4u) << "the square, first on offer, fits";
    frames(70);
    EXPECT_FALSE(preview->isShowingHint());

    // With a block held it shows that block's landing, and H leaves the block where it is.
    press(KeyCode::Digit2);
    ASSERT_TRUE(_keys.isHolding());
    frames(30);
    const std::vector<BoardCell> landing = preview->getOutlinedCells();
    ASSERT_EQ(landing.size(), 5u);
    EXPECT_FALSE(_keys.onKey(KeyCode::H, scene()));
    frames(1);
    EXPECT_FALSE(preview->isShowingHint());
    EXPECT_EQ(preview->getOutlinedCells(), landing);
    EXPECT_FLOAT_EQ(tray()->getCurBlockSelected()->getScale(), BlockUI::kZoomedOutScale);
    press(KeyCode::Back);
    frames(30);
}

TEST_F(KeyboardPlayTest, AnotherDigitWhileHoldingSendsTheBlockHomeAndTakesThatOneOnTheSameCell)
{
    makeScene();
    offer({{BlockType::Single}, {BlockType::Line2, 0.0f}, {BlockType::Corner3}});
    BlockUI* single = tray()->getBlockList()[0];
    press(KeyCode::Digit1);
    press(KeyCode::Left);
    press(KeyCode::Up);
    const BoardCell cell = _keys.getAnchor();
    press(KeyCode::Digit1); // the one held: nothing
    EXPECT_FALSE(_keys.isPickWaiting());
    press(KeyCode::Digit2);
    EXPECT_TRUE(_keys.isPickWaiting());
    press(KeyCode::Digit3); // changed its mind while the first flies home
    frames(30);
    EXPECT_FALSE(_keys.isPickWaiting());
    EXPECT_EQ(tray()->getCurBlockSelected(), tray()->getBlockList()[2]);
    EXPECT_EQ(_keys.getAnchor(), cell);
    EXPECT_EQ(single->getPosition(), single->getMyInitDraggingPos());
    // Escape while a pick waits calls it off.
    press(KeyCode::Digit1);
    press(KeyCode::Back);
    frames(30);
    EXPECT_FALSE(_keys.isHolding());
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
}

TEST_F(KeyboardPlayTest, ABlockHeldWhenTheWindowLostFocusStillMovesAndDrops)
{
    makeScene();
    offer({{BlockType::Single}, {BlockType::Line2, 0.0f}, {BlockType::Corner3}});
    press(KeyCode::Digit1);
    ASSERT_TRUE(_keys.isHolding());
    // Losing focus cancels the touches in progress (SdlInput); the game keeps the block lifted.
    touchCancelled(KeyboardPlay::kTouchId, engine::Vec2(768, 1152));
    frames(1);
    steer(0, {3, 4});
    press(KeyCode::Enter);
    frames(30);
    EXPECT_FALSE(_keys.isHolding());
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{3, 4}}));
}

} // namespace
