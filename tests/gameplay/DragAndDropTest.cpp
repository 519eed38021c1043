// Picking, dragging and dropping blocks with real touches.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "storage/Setting.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;
using gameplay_test::Offered;
using gameplay_test::PlayingSceneTest;
using namespace engine::test;

const char* const kSelect = "Sounds/select_block.mp3";
const char* const kAdd = "Sounds/add_block.wav";
const char* const kFail = "Sounds/add_fail.mp3";
const char* const kNewThree = "Sounds/new_three_block.mp3";

class DragAndDrop : public PlayingSceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PlayingSceneTest::SetUp());
        offer({{BlockType::Line3, 0, TileType::Red},
               {BlockType::Line4, 90, TileType::Orange},
               {BlockType::Single, 0, TileType::Yellow}});
        audio()->clear();
    }
};

TEST_F(DragAndDrop, PickingLiftsTheBlockAboveTheFingerAndEnlargesIt)
{
    BlockUI* line4 = offered(1);
    ASSERT_EQ(line4->getDistanceEnd(), 260.0f);
    // The touch is off the block's centre on purpose: the lift is measured from the finger, so the
    // offset of (30, -40) must not survive in the block's position.
    const Vec2 finger = homeOf(line4) + Vec2(30, -40);
    touchBegan(finger);

    EXPECT_EQ(tray()->getCurBlockSelected(), line4);
    // The lift is the block's own end distance of 260 plus the fixed 250 above the finger, 510 in
    // all. Positions are kept in the tray's space and converted for the comparison.
    EXPECT_EQ(tray()->convertToWorldSpace(line4->getPosition()), finger + Vec2(0, 260 + 250));
    EXPECT_EQ(line4->getTileAtIndex(0)->getScale(), 0.9f); // the tiles shrink at once...
    EXPECT_LT(line4->getScale(), 1.0f);
    stepSeconds(0.15f);
    EXPECT_EQ(line4->getScale(), 1.0f); // ...while the block grows over 0.15 s
    // The held block is drawn over its neighbours.
    EXPECT_EQ(line4->getLocalZOrder(), 2);
    EXPECT_EQ(offered(0)->getLocalZOrder(), 1);
    EXPECT_EQ(effects(), std::vector<std::string>{kSelect});

    // The block follows at the same 510 above the finger, at once and without a frame in between.
    touchMoved(finger + Vec2(-300, 200));
    EXPECT_EQ(tray()->convertToWorldSpace(line4->getPosition()), finger + Vec2(-300, 200 + 510));
}

TEST_F(DragAndDrop, ATouchOnEmptySpacePicksNothing)
{
    // This point is outside the touch squares of the offered blocks, so the move and the release
    // that follow have nothing to act on.
    touchBegan(Vec2(60, 60));
    touchMoved(Vec2(300, 300));
    touchEnded(Vec2(300, 300));
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(occupiedCells().empty());
}

TEST_F(DragAndDrop, ABlockReleasedWithin15UnitsFliesHomeEvenWhereItFits)
{
    BlockUI* single = offered(2);
    const Vec2 home = single->getMyInitDraggingPos();
    const Vec2 start = homeOf(single);
    touchBegan(start);
    // 14 units is just under the limit of 15 from where the touch began, so the release counts as
    // no drag.
    touchMoved(start + Vec2(14, 0));
    // Longer than the 0.15 s growth, so the tile is at its final place when its cell is looked up.
    stepSeconds(0.2f);
    // The block is lifted above the board's lower rows, where it would fit...
    ASSERT_TRUE(scene()->isTileAvailable(single->getTileAtIndex(0)));
    touchEnded(start + Vec2(14, 0));

    EXPECT_EQ(effects(), (std::vector<std::string>{kSelect, kFail}));
    EXPECT_TRUE(occupiedCells().empty());
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    EXPECT_FALSE(tray()->canDetectBlock()); // no pick while it flies home
    stepSeconds(0.2f);
    // Flying home undoes the whole pick: position, block scale and tile scale.
    EXPECT_EQ(single->getPosition(), home);
    EXPECT_EQ(single->getScale(), 0.6f);
    EXPECT_EQ(single->getTileAtIndex(0)->getScale(), 1.0f);
    EXPECT_TRUE(tray()->canDetectBlock());
}

TEST_F(DragAndDrop, ADropLandsTheTilesExactlyOnTheCellsUnderThem)
{
    BlockUI* line3 = offered(0);
    drag(line3, {2, 3});

    // The first tile is aimed at (2, 3) and the other two extend to the right, so tile i lands on
    // column 2 + i.
    EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{2, 3}, {3, 3}, {4, 3}}));
    ASSERT_EQ(board()->getCountTileListInBoard(), 3);
    for (int i = 0; i < 3; ++i) {
        const TileUI* tile = board()->getTileAtIndexInBoard(i);
        EXPECT_TRUE(tile->isVisible());
        EXPECT_EQ(tile->getType(), TileType::Red);
        EXPECT_EQ(tile->getPosition(), BoardGrid::cellCentre({2 + i, 3}));
    }
    EXPECT_EQ(effects(), (std::vector<std::string>{kSelect, kAdd}));
    // One point for each tile placed; no row or column is completed here.
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 3);
    // The dropped block is hidden and taken off the tray's list; the board shows tiles of its own
    // in its place.
    EXPECT_FALSE(line3->isVisible());
    EXPECT_EQ(tray()->getBlockList().size(), 2u);
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
}

TEST_F(DragAndDrop, ARefusedDropFliesHomeAndShrinksBack)
{
    occupy({{5, 5}});
    struct Case
    {
        const char* name;
        BoardCell firstTile; // where the Line3's first tile is aimed
    };
    // One bad tile refuses the whole block. From (8, 3) the Line3 covers columns 8, 9 and 10, and
    // column 10 does not exist; from (3, 5) its last tile meets the occupied (5, 5).
    const Case cases[] = {
        {"one tile off the board", {8, 3}},
        {"one tile on an occupied cell", {3, 5}},
        {"entirely below the board", {3, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio()->clear();
        // A refused block stays on the tray, so slot 0 is the same Line3 in each pass.
        BlockUI* line3 = offered(0);
        drag(line3, c.firstTile);
        EXPECT_EQ(effects(), (std::vector<std::string>{kSelect, kFail}));
        EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{5, 5}}));
        // The flight home must end before the next pass, since no block can be picked while it
        // lasts.
        stepSeconds(0.2f);
        EXPECT_EQ(line3->getPosition(), line3->getMyInitDraggingPos());
        EXPECT_EQ(line3->getScale(), 0.6f);
        EXPECT_TRUE(tray()->canDetectBlock());
    }
}

TEST_F(DragAndDrop, AProbePointOnTheRightOrTopEdgeIsRefused)
{
    BlockUI* single = offered(2);
    touchBegan(homeOf(single));
    stepSeconds(0.2f);
    TileUI* tile = single->getTileAtIndex(0);
    const engine::Rect board = scene()->getBoardRect();
    struct Case
    {
        Vec2 probe;
        bool available;
    };
    const Case cases[] = {
        {{board.getMaxX(), board.getMidY()}, false}, // column 10
        {{board.getMidX(), board.getMaxY()}, false}, // row 10
        {{board.getMaxX() - 0.5f, board.getMidY()}, true}, // just inside, column 9
        {{board.getMinX(), board.getMinY()}, true}, // the lower-left corner is cell (0, 0)
        {{board.getMinX() - 0.5f, board.getMidY()}, false}, // off the board to the left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.probe.x << "," << c.probe.y);
        // Move the held block so that its tile's probe point lands on c.probe.
        const Vec2 shift = c.probe - tile->getProbePoint();
        single->setPosition(single->getPosition() + shift);
        // The shift is measured in world units but added in the tray's space. That works as long
        // as the tray is neither scaled nor turned, which this assertion confirms.
        ASSERT_EQ(tile->getProbePoint(), c.probe);
        // The two answers are checked separately: being off the board goes by the rectangle, while
        // availability also needs a cell under the point, so on an edge they need not be
        // opposites.
        EXPECT_EQ(scene()->isTileOutBoard(tile), !board.containsPoint(c.probe));
        EXPECT_EQ(scene()->isTileAvailable(tile), c.available);
    }
}

TEST_F(DragAndDrop, TheThirdDropDealsANewSetBeforeTheFitCheck)
{
    // Each drop shortens the list, so slot 0 is the Line3, then the Line4, then the Single.
    drag(offered(0), {0, 0});
    drag(offered(0), {9, 9}); // the Line4, upright, its first tile on top: (9, 9) down to (9, 6)
    // Keeps just the sounds of the third drop, the one that empties the tray.
    audio()->clear();
    drag(offered(0), {5, 5});

    EXPECT_EQ(effects(), (std::vector<std::string>{kSelect, kAdd, kNewThree}));
    ASSERT_EQ(tray()->getBlockList().size(), 3u);
    EXPECT_FALSE(SceneVexel::isGameOver);
    // The new set flies in from the right; picking waits for it.
    EXPECT_FALSE(tray()->canDetectBlock());
    for (const BlockUI* block : tray()->getBlockList()) {
        EXPECT_TRUE(block->isVisible());
        EXPECT_GT(block->getPositionX(), block->getMyInitDraggingPos().x);
    }
    // Long enough for the new blocks to arrive, after which picking is allowed again.
    stepSeconds(0.9f);
    EXPECT_TRUE(tray()->canDetectBlock());
    for (const BlockUI* block : tray()->getBlockList()) {
        EXPECT_EQ(block->getPosition(), block->getMyInitDraggingPos());
    }
    // The three drops complete no row or column, so their 3, 4 and 1 tiles are still there.
    EXPECT_EQ(occupiedCells().size(), 3u + 4u + 1u);
}

// A flick: picked, slid 20 points and let go while the block still grows from its tray size.
// Its tiles are then drawn closer together than the cells, yet it must land as a block let go
// at full size at the same point, or not at all.
TEST_F(DragAndDrop, AFlickLetGoDuringTheZoomLandsAsAtFullSize)
{
    const Vec2 travel(0, 20);
    struct Case
    {
        Offered block;
        int framesHeld;
    };
    std::vector<Case> cases;
    for (const Offered& block :
         {Offered{BlockType::Square3, 0}, Offered{BlockType::Line5, 90}, Offered{BlockType::Corner5, 270}}) {
        for (int frames = 0; frames <= 8; ++frames) {
            cases.push_back({block, frames});
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "block " << static_cast<int>(c.block.type) << ", held " << c.framesHeld << " frames");
        // Where the same block lands when it is let go at full size at the same point.
        scene()->freeAllTile();
        offer({{BlockType::Single}, c.block, {BlockType::Line2}});
        const Vec2 start = homeOf(offered(1));
        touchBegan(start);
        stepSeconds(0.2f);
        touchMoved(start + travel);
        touchEnded(start + travel);
        const std::vector<BoardCell> atFullSize = occupiedCells();
        ASSERT_EQ(atFullSize.size(), ShapeTable::tileCentres(c.block.type).size());
        stepSeconds(0.5f);

        scene()->freeAllTile();
        offer({{BlockType::Single}, c.block, {BlockType::Line2}});
        touchBegan(start);
        engine::test::stepFrames(c.framesHeld);
        ASSERT_LT(offered(1)->getScale(), BlockUI::kZoomedOutScale);
        touchMoved(start + travel);
        touchEnded(start + travel);
        EXPECT_EQ(occupiedCells(), atFullSize);
        EXPECT_EQ(board()->getCountTileListInBoard(), static_cast<int>(occupiedCells().size()));
        stepSeconds(0.5f);
    }
}

TEST_F(DragAndDrop, TwoTilesProbingOneCellAreRefused)
{
    // Whatever puts two probe points in one cell (rounding at a cell's edge), a block lands with
    // one tile per cell or not at all.
    offer({{BlockType::Line2, 0}, {BlockType::Single}});
    BlockUI* line2 = offered(0);
    const Vec2 finger = fingerFor(line2, {3, 3});
    touchBegan(homeOf(line2));
    stepSeconds(0.2f);
    touchMoved(finger);
    TileUI* first = line2->getTileAtIndex(0);
    TileUI* second = line2->getTileAtIndex(1);
    second->setPosition(first->getPosition() + Vec2(20, 0));
    ASSERT_TRUE(scene()->isTileAvailable(first));
    ASSERT_TRUE(scene()->isTileAvailable(second));
    ASSERT_EQ(first->getPosInBoard(), second->getPosInBoard());
    touchEnded(finger);
    EXPECT_TRUE(occupiedCells().empty());
    EXPECT_EQ(board()->getCountTileListInBoard(), 0);
    EXPECT_EQ(effects().back(), kFail);
}

// A cancel is neither a drop nor a refusal: the block stays selected where the finger left it, and
// the next touch takes it over.
TEST_F(DragAndDrop, ACancelledTouchLeavesTheBlockHeldForTheNextTouch)
{
    BlockUI* line3 = offered(0);
    const Vec2 start = homeOf(line3);
    const Vec2 target = fingerFor(line3, {1, 1});
    touchBegan(start);
    touchMoved(target);
    touchCancelled(target);
    EXPECT_EQ(tray()->getCurBlockSelected(), line3);
    // Time passes to show that no flight home was started by the cancel.
    stepSeconds(0.3f);
    EXPECT_EQ(tray()->convertToWorldSpace(line3->getPosition()),
              target + Vec2(0, line3->getDistanceEnd() + SceneVexel::kLiftAboveFinger));

    // A later touch anywhere moves the held block and drops it.
    const Vec2 elsewhere(100, 200);
    // The new touch starts away from the block. With a block already held, it need not hit one to
    // take control.
    touchBegan(elsewhere);
    touchMoved(elsewhere + (fingerFor(line3, {4, 1}) - elsewhere) * 0.5f);
    touchMoved(fingerFor(line3, {4, 1}));
    touchEnded(fingerFor(line3, {4, 1}));
    // The landing cells depend on where the finger ends, not on how far it moved from its new
    // starting point.
    EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{4, 1}, {5, 1}, {6, 1}}));
}

TEST_F(DragAndDrop, ASecondFingerTakesOverTheHeldBlockAndPicksNoOther)
{
    // A block left lifted by a pick that another finger replaced would rest off its slot for
    // good: saved there, it would come back there.
    BlockUI* line3 = offered(0);
    BlockUI* single = offered(2);
    const Vec2 singleHome = single->getMyInitDraggingPos();
    touchBegan(0, homeOf(line3));
    touchMoved(0, homeOf(line3) + Vec2(0, 100));
    touchBegan(1, homeOf(single));
    EXPECT_EQ(tray()->getCurBlockSelected(), line3);
    // The block follows whichever finger moves, and lands when one lifts.
    touchMoved(1, fingerFor(line3, {2, 2}));
    touchEnded(1, fingerFor(line3, {2, 2}));
    EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{2, 2}, {3, 2}, {4, 2}}));
    touchEnded(0, homeOf(line3) + Vec2(0, 100));
    stepSeconds(0.5f);
    EXPECT_EQ(single->getPosition(), singleHome);
    EXPECT_EQ(single->getScale(), BlockUI::kZoomedInScale);
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    for (const BlockUI* block : tray()->getBlockList()) {
        EXPECT_EQ(block->getPosition(), block->getMyInitDraggingPos());
    }
}

TEST_F(DragAndDrop, SoundsObeyTheEffectsSwitchAndThePickSoundSetting)
{
    struct Case
    {
        const char* name;
        bool effects;
        bool pickSound;
        std::vector<std::string> played;
    };
    // The effects switch overrides the pick setting: with effects off, nothing is heard although
    // the pick sound is on.
    const Case cases[] = {
        {"everything on", true, true, {kSelect, kAdd}},
        {"no pick sound", true, false, {kAdd}},
        {"effects off", false, true, {}},
    };
    // The board is not emptied between passes, so each one drops its Single in column 0 of a new
    // row.
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setting::getInstance()->setSoundEnable(c.effects);
        Setting::getInstance()->setPlaySoundSelectBlock(c.pickSound);
        offer({{BlockType::Single}, {BlockType::Square3}}); // one stays: no new deal
        // Must come after the offer and before the drag, so that the list holds the sounds of this
        // drag alone.
        audio()->clear();
        drag(offered(0), {0, row++});
        EXPECT_EQ(effects(), c.played);
    }
}

} // namespace
