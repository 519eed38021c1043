// The hint: for a second the landing preview shows where the first block on offer that fits
// would land (the block stays on the tray), or a line says that none fits; it is refused while a
// block is held, a wave clears, a popup is open or the game is over.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/HaloLabel.h"
#include "gameplay/LandingPreview.h"
#include "gameplay/PlacementHint.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "popups/PopupManager.h"
#include "storage/Setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using gameplay_test::PlayingSceneTest;
using namespace engine::test;

class PlacementHintTest : public PlayingSceneTest
{
protected:
    LandingPreview* preview() const { return board()->getLandingPreview(); }

    static std::vector<BoardCell> sorted(std::vector<BoardCell> cells)
    {
        std::sort(cells.begin(), cells.end(), [](const BoardCell& a, const BoardCell& b) {
            return BoardGrid::indexOf(a) < BoardGrid::indexOf(b);
        });
        return cells;
    }

    // Every cell taken but `free`.
    void occupyAllBut(const std::vector<BoardCell>& free)
    {
        std::vector<BoardCell> cells;
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            const BoardCell cell = BoardGrid::cellOf(i);
            if (std::find(free.begin(), free.end(), cell) == free.end()) {
                cells.push_back(cell);
            }
        }
        occupy(cells);
    }
};

TEST_F(PlacementHintTest, ShowsForASecondWhereTheFirstBlockThatFitsWouldLandAndLeavesItOnTheTray)
{
    // Free: an upright strip of three in column 9, and one cell apart. The square fits nowhere,
    // the upright Line3 only in the strip; the single, later on offer, anywhere free.
    const std::vector<BoardCell> strip = {{9, 3}, {9, 4}, {9, 5}};
    occupyAllBut({{9, 3}, {9, 4}, {9, 5}, {0, 0}});
    offer({{BlockType::Square2}, {BlockType::Line3, 90.0f, TileType::Red}, {BlockType::Single}});
    stepFrames(1);
    // Asked for, it shows whatever the preview's setting says.
    Setting::getInstance()->setLandingPreviewForThisRun(false);
    std::vector<Vec2> homes;
    for (const BlockUI* block : tray()->getBlockList()) {
        homes.push_back(block->getPosition());
    }

    ASSERT_TRUE(scene()->showPlacementHint());
    EXPECT_EQ(sorted(preview()->getOutlinedCells()), strip);
    EXPECT_TRUE(preview()->isGlowing(BoardGrid::indexOf({0, 4}))) << "row 4 would be full";
    EXPECT_FALSE(preview()->isGlowing(BoardGrid::indexOf({1, 0})));
    EXPECT_FALSE(scene()->getHintMessage()->isVisible());
    // No block moved or grew, and none is held.
    for (size_t i = 0; i < homes.size(); ++i) {
        EXPECT_EQ(tray()->getBlockList()[i]->getPosition(), homes[i]);
        EXPECT_FLOAT_EQ(tray()->getBlockList()[i]->getScale(), BlockUI::kZoomedInScale);
    }
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    EXPECT_EQ(occupiedCells().size(), 96u);

    stepSeconds(PlacementHint::kShowTime - 0.1f);
    EXPECT_EQ(sorted(preview()->getOutlinedCells()), strip);
    stepSeconds(0.1f);
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    EXPECT_FALSE(preview()->isGlowing(BoardGrid::indexOf({0, 4})));
    Setting::getInstance()->setLandingPreviewForThisRun(true);
}

TEST_F(PlacementHintTest, GoesWhenABlockIsPickedTheBoardChangesOrAPopupOpens)
{
    offer({{BlockType::Square2}, {BlockType::Single}, {BlockType::Line2}});
    ASSERT_TRUE(scene()->showPlacementHint());
    // On an empty board the search's first placement: the square's far corner on cell 0.
    EXPECT_EQ(sorted(preview()->getOutlinedCells()),
              (std::vector<BoardCell>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));

    // A picked block's own landing takes its place, and the hint does not come back.
    BlockUI* single = offered(1);
    touchBegan(homeOf(single));
    stepFrames(1);
    touchMoved(fingerFor(single, {6, 6}));
    stepSeconds(0.2f);
    EXPECT_EQ(preview()->getOutlinedCells(), (std::vector<BoardCell>{{6, 6}}));
    touchEnded(Vec2::ZERO);
    stepSeconds(0.5f);
    EXPECT_TRUE(preview()->getOutlinedCells().empty());

    // A board that changes under it (a continue, a restart) makes it stale.
    ASSERT_TRUE(scene()->showPlacementHint());
    occupy({{5, 5}});
    stepFrames(1);
    EXPECT_FALSE(preview()->isShowingHint());
    EXPECT_TRUE(preview()->getOutlinedCells().empty());

    // A popup hides the board.
    ASSERT_TRUE(scene()->showPlacementHint());
    scene()->onBtnPause(nullptr);
    stepFrames(1);
    EXPECT_FALSE(preview()->isShowingHint());
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    PopupManager::getInstance()->cancelAll(false);
}

TEST_F(PlacementHintTest, WhenNoBlockFitsALineSaysSoForASecond)
{
    // Only cells with no free neighbour: neither the square nor the pair fits.
    std::vector<BoardCell> free;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        const BoardCell cell = BoardGrid::cellOf(i);
        if (cell.x % 2 == 0 && cell.y % 2 == 0) {
            free.push_back(cell);
        }
    }
    occupyAllBut(free);
    offer({{BlockType::Square2}, {BlockType::Line2, 90.0f}});
    HaloLabel* message = scene()->getHintMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_FALSE(message->isVisible());

    ASSERT_TRUE(scene()->showPlacementHint());
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->getString(), PlacementHint::kNoFitMessage);
    EXPECT_TRUE(preview()->getOutlinedCells().empty());
    stepSeconds(PlacementHint::kShowTime - PlacementHint::kMessageFade - 0.05f);
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->getOpacity(), 255);
    stepSeconds(PlacementHint::kMessageFade + 0.05f);
    EXPECT_FALSE(message->isVisible());
}

TEST_F(PlacementHintTest, IsRefusedWhileABlockIsHeldAWaveClearsAPopupIsOpenOrTheGameIsOver)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    const Case cases[] = {
        {"a block held",
         [this] {
             touchBegan(homeOf(offered(0)));
             stepFrames(1);
             ASSERT_NE(tray()->getCurBlockSelected(), nullptr);
         },
         [this] {
             touchEnded(Vec2::ZERO);
             stepSeconds(0.5f);
         }},
        {"a wave clearing",
         [this] {
             occupyRowExcept(2, {5});
             drag(offered(0), {5, 2});
             ASSERT_TRUE(scene()->isClearing());
         },
         [this] { stepSeconds(1.0f); }},
        {"the pause popup open", [this] { scene()->onBtnPause(nullptr); },
         [] { PopupManager::getInstance()->cancelAll(false); }},
        {"the game over", [] { SceneVexel::isGameOver = true; }, [] { SceneVexel::isGameOver = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        offer({{BlockType::Single}, {BlockType::Line2}, {BlockType::Square2}});
        stepFrames(1);
        ASSERT_NO_FATAL_FAILURE(c.arrange());
        stepFrames(1);
        const std::vector<BoardCell> before = preview()->getOutlinedCells();
        EXPECT_FALSE(scene()->showPlacementHint());
        stepFrames(1);
        EXPECT_EQ(preview()->getOutlinedCells(), before);
        EXPECT_FALSE(preview()->isShowingHint());
        EXPECT_FALSE(scene()->getHintMessage()->isVisible());
        c.undo();
        // Once play can go on, so can the hint.
        offer({{BlockType::Single}, {BlockType::Line2}, {BlockType::Square2}});
        EXPECT_TRUE(scene()->showPlacementHint());
        stepSeconds(PlacementHint::kShowTime);
    }
}

} // namespace
