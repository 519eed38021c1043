// The landing preview of a dragged block, the glow of the lines it would complete, the dimming
// of blocks that fit nowhere, and the ring around a dragged block's tiles.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/LandingPreview.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "storage/Setting.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vec2;
using gameplay_test::GameSceneTest;
using namespace engine::test;

class Preview : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The run-only choice outlives a test case when the program runs them all.
        Setting::getInstance()->setLandingPreviewForThisRun(true);
        makeScene();
        ASSERT_NE(preview(), nullptr);
    }

    LandingPreview* preview() const { return board()->getLandingPreview(); }

    std::vector<int> glowingCells() const
    {
        std::vector<int> cells;
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            if (preview()->isGlowing(i)) {
                cells.push_back(i);
            }
        }
        return cells;
    }

    // Picks `block` and holds it with its first tile over `cell`, grown to full size.
    void hold(const BlockUI* block, const BoardCell& cell)
    {
        touchBegan(homeOf(block));
        stepFrames(1);
        touchMoved(fingerFor(block, cell));
        stepSeconds(0.2f);
    }

    static std::vector<int> rowAndColumn(int row, int column)
    {
        std::vector<int> cells;
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            const BoardCell cell = BoardGrid::cellOf(i);
            if (cell.y == row || cell.x == column) {
                cells.push_back(i);
            }
        }
        return cells;
    }
};

TEST_F(Preview, OutlinesWhereTheBlockWouldLandGlowsTheLinesItWouldCompleteAndGoesAfterTheDrop)
{
    // A Line3 on (3, 0)..(5, 0) completes row 0 and column 4.
    occupyRowExcept(0, {3, 4, 5});
    occupyColumnExcept(4, {0});
    offer({{BlockType::Line3, 0.0f, TileType::Red}, {BlockType::Single}, {BlockType::Square2}});
    BlockUI* line = tray()->getBlockList()[0];

    hold(line, {3, 0});
    const std::vector<BoardCell> landing = {{3, 0}, {4, 0}, {5, 0}};
    EXPECT_EQ(preview()->getOutlinedCells(), landing);
    EXPECT_EQ(glowingCells(), rowAndColumn(0, 4));
    EXPECT_TRUE(line->isDragOutlineShown());

    // Over occupied cells the block would be refused: nothing is shown.
    touchMoved(fingerFor(line, {3, 3}));
    stepFrames(1);
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    EXPECT_TRUE(glowingCells().empty());

    // One row up, it lands without completing anything.
    touchMoved(fingerFor(line, {5, 1}));
    stepFrames(1);
    EXPECT_EQ(preview()->getOutlinedCells(), (std::vector<BoardCell>{{5, 1}, {6, 1}, {7, 1}}));
    EXPECT_TRUE(glowingCells().empty());

    touchMoved(fingerFor(line, {3, 0}));
    stepFrames(1);
    touchEnded(fingerFor(line, {3, 0}));
    stepFrames(1);
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    EXPECT_TRUE(glowingCells().empty());
    EXPECT_FALSE(line->isDragOutlineShown());
    // The drop really completed both lines.
    EXPECT_EQ(scene()->getClearingTiles().size(), 19u);
}

TEST_F(Preview, NothingRemainsWhenTheBlockFliesHome)
{
    offer({{BlockType::Square2, 0.0f, TileType::Yellow}, {BlockType::Single}, {BlockType::Line2}});
    BlockUI* square = tray()->getBlockList()[0];
    hold(square, {4, 4});
    EXPECT_EQ(preview()->getOutlinedCells().size(), 4u);

    // Let go in the screen's corner, off the board: refused, the block flies home.
    const Vec2 off(0.0f, 0.0f);
    touchMoved(off);
    touchEnded(off);
    stepFrames(1);
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    stepSeconds(0.5f);
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    EXPECT_FALSE(square->isDragOutlineShown());
    EXPECT_TRUE(occupiedCells().empty());
}

TEST_F(Preview, ABlockThatFitsNowhereIsDimmedAndTheSettingTurnsBothOff)
{
    // Only isolated single cells stay free: no 2 x 2 square and no pair fits, a single does.
    std::vector<BoardCell> cells;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        const BoardCell cell = BoardGrid::cellOf(i);
        if (cell.x % 2 != 0 || cell.y % 2 != 0) {
            cells.push_back(cell);
        }
    }
    occupy(cells);
    offer({{BlockType::Square2}, {BlockType::Single}, {BlockType::Line2, 90.0f}});
    stepFrames(1);
    // Greyed out, not faded: the tiles show their muted frames at full opacity.
    const auto mutedAt = [this](int slot) {
        const TileUI* tile = tray()->getBlockList()[static_cast<size_t>(slot)]->getTileAtIndex(0);
        EXPECT_EQ(tile->getOpacity(), 255);
        return tile->isMuted();
    };
    EXPECT_TRUE(mutedAt(0));
    EXPECT_FALSE(mutedAt(1));
    EXPECT_TRUE(mutedAt(2));
    const TileUI* greyed = tray()->getBlockList()[0]->getTileAtIndex(0);
    EXPECT_EQ(greyed->getSpriteFrameName(), TileUI::getMutedFileName(greyed->getType()));

    // Freeing a pair lets the upright Line2 fit again.
    board()->setAvailableAtIndex(BoardGrid::indexOf({0, 1}), true);
    stepFrames(1);
    EXPECT_FALSE(mutedAt(2));
    EXPECT_TRUE(mutedAt(0));

    Setting::getInstance()->setLandingPreviewForThisRun(false);
    stepFrames(1);
    EXPECT_FALSE(mutedAt(0));
    EXPECT_EQ(greyed->getSpriteFrameName(), TileUI::getFileName(greyed->getType()));
    BlockUI* single = tray()->getBlockList()[1];
    hold(single, {0, 0});
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    // The ring that keeps a dragged block in sight stays.
    EXPECT_TRUE(single->isDragOutlineShown());
    touchEnded(Vec2::ZERO);
    Setting::getInstance()->setLandingPreviewForThisRun(true);
}

TEST(LandingPreviewFit, AgreesWithTheCellsAShapeCovers)
{
    BoardGrid grid;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        grid.setFree(i, false);
    }
    // A vertical strip of three free cells in column 9.
    for (int y = 3; y < 6; ++y) {
        grid.setFree(BoardGrid::indexOf({9, y}), true);
    }
    EXPECT_TRUE(LandingPreview::fitsSomewhere(grid, BlockType::Line3, 90.0f));
    EXPECT_TRUE(LandingPreview::fitsSomewhere(grid, BlockType::Line3, 270.0f));
    EXPECT_FALSE(LandingPreview::fitsSomewhere(grid, BlockType::Line3, 0.0f));
    EXPECT_FALSE(LandingPreview::fitsSomewhere(grid, BlockType::Line4, 90.0f));
    EXPECT_TRUE(LandingPreview::fitsSomewhere(grid, BlockType::Single, 0.0f));
    EXPECT_FALSE(LandingPreview::fitsSomewhere(grid, BlockType::Corner3, 180.0f));
}

} // namespace
