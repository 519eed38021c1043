// The points of a clear, where the eye is: "+N" with the drop's own points rises over the
// cleared lines and fades, "k lines!" joins it for two lines or more, and it is gone after its
// time; a drop that clears nothing shows nothing, and the score is what it always was.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/HaloLabel.h"
#include "gameplay/PointsFloat.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"

#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using gameplay_test::Offered;
using gameplay_test::PlayingSceneTest;
using namespace engine::test;

class PointsFloatTest : public PlayingSceneTest
{
protected:
    PointsFloat* points() const { return scene()->getPointsFloat(); }

    // Fills the given rows and columns but for the cells `block` covers with its first tile on
    // `anchor`, then drops it there.
    void dropCompleting(const Offered& block, const BoardCell& anchor, const std::vector<int>& rows,
                        const std::vector<int>& columns)
    {
        const std::vector<BoardCell> covered = ShapeTable::cellsCovered(block.type, block.angle, anchor);
        const auto alongCovered = [&covered](int line, bool column) {
            std::vector<int> free;
            for (const BoardCell& cell : covered) {
                if ((column ? cell.x : cell.y) == line) {
                    free.push_back(column ? cell.y : cell.x);
                }
            }
            return free;
        };
        for (const int row : rows) {
            occupyRowExcept(row, alongCovered(row, false));
        }
        for (const int column : columns) {
            occupyColumnExcept(column, alongCovered(column, true));
        }
        offer({block, {BlockType::Line5}, {BlockType::Corner5}});
        drag(offered(0), anchor);
    }
};

TEST_F(PointsFloatTest, TheDropsPointsRiseOverTheCrossingOfARowAndAColumnFadeAndGo)
{
    ASSERT_NE(points(), nullptr);
    EXPECT_FALSE(points()->isVisible());
    // A Line3 on (3, 3)..(5, 3) completes row 3 and column 4: 3 + 30 points.
    dropCompleting({BlockType::Line3}, {3, 3}, {3}, {4});
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 33);
    ASSERT_TRUE(points()->isVisible());
    EXPECT_EQ(points()->getPointsLabel()->getString(), "+33");
    ASSERT_TRUE(points()->getLinesLabel()->isVisible());
    EXPECT_EQ(points()->getLinesLabel()->getString(), "2 lines!");
    const Vec2 crossing = BoardGrid::cellCentre({4, 3});
    EXPECT_EQ(points()->getPosition(), crossing);

    // It rises the whole way and fades in its last part, over less than a second.
    float lastY = crossing.y;
    uint8_t lastOpacity = 255;
    bool sawHalfway = false;
    for (int frame = 0; frame < 120 && points()->isVisible(); ++frame) {
        stepFrames(1);
        const float y = points()->getPositionY();
        EXPECT_GE(y, lastY);
        EXPECT_LE(points()->getOpacity(), lastOpacity);
        EXPECT_FLOAT_EQ(points()->getPositionX(), crossing.x);
        lastY = y;
        lastOpacity = points()->getOpacity();
        if (y > crossing.y + PointsFloat::kRise / 3 && y < crossing.y + 2 * PointsFloat::kRise / 3) {
            sawHalfway = true;
            EXPECT_GT(points()->getPointsLabel()->getInk()->getDisplayedOpacity(), 0);
        }
    }
    EXPECT_TRUE(sawHalfway);
    EXPECT_FALSE(points()->isVisible()) << "still showing after two seconds";
    EXPECT_NEAR(lastY, crossing.y + PointsFloat::kRise, 0.01f);
    // Once gone it stays gone, and the wave ended as it always does.
    stepSeconds(1.0f);
    EXPECT_FALSE(points()->isVisible());
    EXPECT_FALSE(scene()->isClearing());
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 33);
}

TEST_F(PointsFloatTest, ItGoesAfterItsTime)
{
    dropCompleting({BlockType::Single}, {6, 6}, {6}, {});
    ASSERT_TRUE(points()->isVisible());
    stepSeconds(PointsFloat::kDuration - 0.1f);
    EXPECT_TRUE(points()->isVisible());
    EXPECT_LT(points()->getOpacity(), 255);
    stepSeconds(0.1f);
    EXPECT_FALSE(points()->isVisible());
}

TEST_F(PointsFloatTest, TheCountShowsForTwoLinesOrMoreOverTheMiddleOfTheLines)
{
    struct Case
    {
        const char* name;
        Offered block;
        BoardCell anchor;
        std::vector<int> rows;
        std::vector<int> columns;
        const char* points; // nullptr: nothing shows
        const char* count; // nullptr: no count
        Vec2 where;
    };
    const float c = BoardGrid::kCellSize;
    const Case cases[] = {
        {"one row: over its middle",
         {BlockType::Single},
         {2, 6},
         {6},
         {},
         "+11",
         nullptr,
         Vec2(0.0f, c * 6 - 585)},
        {"one column", {BlockType::Line2, 90.0f}, {2, 5}, {}, {2}, "+12", nullptr, Vec2(c * 2 - 585, 0.0f)},
        {"two rows: between them",
         {BlockType::Square2},
         {4, 4},
         {4, 5},
         {},
         "+34",
         "2 lines!",
         Vec2(0.0f, 0.0f)},
        {"two rows and a column: their middle",
         {BlockType::Square2},
         {6, 1},
         {1, 2},
         {6},
         "+64",
         "3 lines!",
         Vec2(c * 6 - 585, c * 1.5f - 585)},
        {"nothing cleared", {BlockType::Line3}, {3, 3}, {}, {}, nullptr, nullptr, Vec2()},
    };
    int score = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every block lies on the lines it clears: the last wave left an empty board.
        stepSeconds(1.5f);
        ASSERT_TRUE(occupiedCells().empty());
        dropCompleting(k.block, k.anchor, k.rows, k.columns);
        if (k.points == nullptr) {
            EXPECT_FALSE(points()->isVisible());
            continue;
        }
        ASSERT_TRUE(points()->isVisible());
        EXPECT_EQ(points()->getPointsLabel()->getString(), k.points);
        score += std::stoi(k.points + 1);
        EXPECT_EQ(scene()->getScoreUI()->getScore(), score);
        EXPECT_EQ(points()->getLinesLabel()->isVisible(), k.count != nullptr);
        if (k.count != nullptr) {
            EXPECT_EQ(points()->getLinesLabel()->getString(), k.count);
        }
        // Where the lines show their diagonal cell: the middle of the rows found, not where the block is.
        EXPECT_NEAR(points()->getPositionX(), k.where.x, 0.01f);
        EXPECT_NEAR(points()->getPositionY(), k.where.y, 0.01f);
    }
}

TEST_F(PointsFloatTest, NearAnEdgeItStartsInsideSoTheWholeRiseStaysOnTheBoard)
{
    // Row 9 and column 0 cleared by a Single in the top-left corner: 1 + 30 points.
    dropCompleting({BlockType::Single}, {0, 9}, {9}, {0});
    ASSERT_TRUE(points()->isVisible());
    const auto within = [](const HaloLabel* label, const Vec2& at) {
        const engine::Size size = label->textSize();
        return at.x - size.width / 2 >= -BoardGrid::kHalfExtent &&
               at.x + size.width / 2 <= BoardGrid::kHalfExtent &&
               at.y - size.height / 2 >= -BoardGrid::kHalfExtent &&
               at.y + size.height / 2 <= BoardGrid::kHalfExtent;
    };
    const Vec2 start = points()->getPosition();
    EXPECT_LT(start.y, BoardGrid::cellCentre({0, 9}).y);
    EXPECT_GT(start.x, BoardGrid::cellCentre({0, 9}).x);
    const Vec2 top = start + Vec2(0.0f, PointsFloat::kRise);
    EXPECT_TRUE(within(points()->getPointsLabel(), top));
    EXPECT_TRUE(within(points()->getLinesLabel(), start + points()->getLinesLabel()->getPosition()));
    // Still over the two lines' corner of the board.
    EXPECT_LT(start.x, 0.0f);
    EXPECT_GT(start.y, 0.0f);
}

} // namespace
