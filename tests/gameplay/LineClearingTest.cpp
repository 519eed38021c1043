// Scoring a drop, the clearing wave and the moment the cells become free again.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using engine::Vec2;
using gameplay_test::Offered;
using gameplay_test::PlayingSceneTest;
using namespace engine::test;

const char* const kGetScore = "Sounds/get_score.mp3";

// Each test fills cells, drops a block through the scene and then either steps well past the
// clearing wave or samples it frame by frame with watchWave. The wave starts with the drop, so
// watchWave must be called straight after drag; any frames stepped in between would be missing
// from its times.
class LineClearing : public PlayingSceneTest
{
protected:
    TileUI* tileAt(const BoardCell& cell) const
    {
        for (TileUI* tile : board()->getTileListInBoard()) {
            if (tile->getPosInBoard() == Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y))) {
                return tile;
            }
        }
        return nullptr;
    }
    // Steps in small frames until the wave has ended; returns, per cell, the time at which its tile
    // began to fade.
    std::map<int, float> watchWave(float dt = 0.005f)
    {
        // The tiles are collected up front, keyed by board index, because the clearing list is
        // only sure to hold them while the wave runs.
        std::map<int, TileUI*> watched;
        for (TileUI* tile : scene()->getClearingTiles()) {
            const Vec2 cell = tile->getPosInBoard();
            watched[BoardGrid::indexOf({static_cast<int>(cell.x), static_cast<int>(cell.y)})] = tile;
        }
        std::map<int, float> started;
        float t = 0.0f;
        // The 2 s cap ends the loop even when the wave never does.
        while (scene()->isClearing() && t < 2.0f) {
            stepFrames(1, dt);
            t += dt;
            for (const auto& [index, tile] : watched) {
                // Only the first frame with an opacity below 255 counts. The time noted is the end
                // of that frame, so it can lie about one dt behind the real start.
                if (started.count(index) == 0 && tile->getOpacity() < 255) {
                    started[index] = t;
                }
            }
        }
        return started;
    }
};

// A drop earns one point per tile plus a bonus for the n lines it completes: 10 for the first, 20
// more for the second, 30 more for the third, which is 5 * n * (n + 1). The Line3 with two lines
// gives 3 + 30 = 33, the Square3 with six gives 9 + 210 = 219.
TEST_F(LineClearing, ADropScoresItsTilesPlusTheLineBonus)
{
    struct Case
    {
        const char* name;
        Offered block;
        // Where the block's first tile lands; the other landing cells follow from it, the shape
        // and the rotation.
        BoardCell firstTile;
        std::vector<int> fullRowsExcept; // rows filled except where the block lands
        std::vector<int> fullColumnsExcept; // columns filled except where the block lands
        int points;
    };
    const Case cases[] = {
        {"no line", {BlockType::Single}, {4, 4}, {}, {}, 1},
        {"a Single completing a row", {BlockType::Single}, {7, 4}, {4}, {}, 11},
        {"a Line3 completing a row and a column", {BlockType::Line3}, {3, 2}, {2}, {5}, 33},
        {"a Line4 completing rows 2 and 5 and column 7", {BlockType::Line4, 90}, {7, 5}, {2, 5}, {7}, 64},
        {"a Square2 completing two rows and two columns", {BlockType::Square2}, {3, 3}, {3, 4}, {3, 4}, 104},
        {"a Corner5 completing three rows and two columns",
         {BlockType::Corner5},
         {2, 2},
         {2, 3, 4},
         {2, 3},
         155},
        {"a Square3 completing three rows and three columns",
         {BlockType::Square3},
         {6, 1},
         {1, 2, 3},
         {6, 7, 8},
         219},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A restart per case keeps tiles left by the previous one, such as the lone Single at (4,
        // 4), from completing or blocking lines here.
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        offer({c.block});
        BlockUI* block = offered(0);
        // The landing cells come from the shape table, so the gaps left in the lines match the
        // block exactly. A filled landing cell would make the board refuse the drop.
        const std::vector<BoardCell> landing =
            ShapeTable::cellsCovered(block->getBlockType(), block->getRotation(), c.firstTile);
        auto isLanding = [&](const BoardCell& cell) {
            return std::find(landing.begin(), landing.end(), cell) != landing.end();
        };
        std::vector<BoardCell> filled;
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            const BoardCell cell = BoardGrid::cellOf(i);
            // One test covers rows and columns together, so a cell where two listed lines cross is
            // added once.
            const bool inLine = std::find(c.fullRowsExcept.begin(), c.fullRowsExcept.end(), cell.y) !=
                                    c.fullRowsExcept.end() ||
                                std::find(c.fullColumnsExcept.begin(), c.fullColumnsExcept.end(), cell.x) !=
                                    c.fullColumnsExcept.end();
            if (inLine && !isLanding(cell)) {
                filled.push_back(cell);
            }
        }
        occupy(filled);
        const int before = scene()->getScoreUI()->getScore();
        // Drops the sounds of the restart and the setup, so that the count below holds only what
        // this drop plays.
        audio()->clear();

        drag(block, c.firstTile);
        EXPECT_EQ(scene()->getScoreUI()->getScore() - before, c.points);
        // The stored scores must match as soon as the drop is done, before the wave has run.
        EXPECT_EQ(GameData::getInstance()->getUserData()->getScore(), scene()->getScoreUI()->getScore());
        EXPECT_EQ(GameData::getInstance()->getUserData()->getSavedCurrentScore(),
                  scene()->getScoreUI()->getScore());
        const bool lines = !c.fullRowsExcept.empty() || !c.fullColumnsExcept.empty();
        const auto played = effects();
        // The sound plays once per scoring drop, however many lines it completes.
        EXPECT_EQ(std::count(played.begin(), played.end(), std::string(kGetScore)), lines ? 1 : 0);
        stepSeconds(1.0f);
        // Every completed line is empty again; nothing else was touched.
        for (const BoardCell& cell : occupiedCells()) {
            EXPECT_EQ(std::find(c.fullRowsExcept.begin(), c.fullRowsExcept.end(), cell.y),
                      c.fullRowsExcept.end());
            EXPECT_EQ(std::find(c.fullColumnsExcept.begin(), c.fullColumnsExcept.end(), cell.x),
                      c.fullColumnsExcept.end());
        }
        // The board's tile list and its occupied cells must agree again: one tile in the case
        // without a line, none in the others, where every tile lay in a completed line.
        EXPECT_EQ(static_cast<int>(occupiedCells().size()), board()->getCountTileListInBoard());
    }
}

// The drop cells lie off the diagonal on purpose: the wave's origin depends on the line's index,
// not on where the block landed.
TEST_F(LineClearing, TheWaveRunsOutwardFromTheLinesCellOnTheDiagonal)
{
    struct Case
    {
        const char* name;
        bool column;
        int line;
        BoardCell dropAt;
    };
    const Case cases[] = {
        {"column 0", true, 0, {0, 6}},
        {"column 9", true, 9, {9, 2}},
        {"row 4", false, 4, {8, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        offer({{BlockType::Single}});
        if (c.column) {
            occupyColumnExcept(c.line, {c.dropAt.y});
        } else {
            occupyRowExcept(c.line, {c.dropAt.x});
        }
        drag(offered(0), c.dropAt);
        ASSERT_EQ(scene()->getClearingTiles().size(), 10u);
        const std::map<int, float> started = watchWave();
        ASSERT_EQ(started.size(), 10u);
        // From the diagonal cell k = line outward: k, k + 1, ... at 0, 0.03, ...; k - 1, k - 2,
        // ... at 0, 0.03, ...
        for (int k = 0; k < BoardGrid::kSide; ++k) {
            // For row 4, x = 4 and x = 3 both start at 0, x = 9 at 0.15 s and x = 0 at 0.09 s.
            // Column 0 has no cells before the diagonal, so its wave runs one way, up to 0.27 s.
            const float expected = k >= c.line ? 0.03f * static_cast<float>(k - c.line)
                                               : 0.03f * static_cast<float>(c.line - 1 - k);
            const BoardCell cell = c.column ? BoardCell{c.line, k} : BoardCell{k, c.line};
            SCOPED_TRACE(testing::Message() << "cell " << cell.x << "," << cell.y);
            // The tolerance is 2.5 sampling frames, yet less than half of the 0.03 s step, so a
            // tile starting one step early or late fails.
            EXPECT_NEAR(started.at(BoardGrid::indexOf(cell)), expected, 0.0125f);
        }
    }
}

TEST_F(LineClearing, ATileOnARowAndAColumnIsScheduledTwiceAndCountedOnce)
{
    offer({{BlockType::Line4, 90}});
    occupyRowExcept(2, {7});
    occupyRowExcept(5, {7});
    occupyColumnExcept(7, {2, 3, 4, 5});
    drag(offered(0), {7, 5});

    // Column 7 crosses the two rows at (7, 5) and (7, 2). Those two tiles count once among the
    // clearing tiles: 3 * 10 - 2 = 28.
    EXPECT_EQ(scene()->getTriggerTiles().size(), 2u);
    ASSERT_EQ(scene()->getClearingTiles().size(), 28u);
    const std::map<int, float> started = watchWave();
    // The later pass wins: (7, 5) takes its row wave's 0.06 s over its column wave's 0.03 s, and
    // (7, 2) its row wave's 0.15 s over the column wave's 0.12 s.
    EXPECT_NEAR(started.at(BoardGrid::indexOf({7, 5})), 0.06f, 0.0125f);
    EXPECT_NEAR(started.at(BoardGrid::indexOf({7, 2})), 0.15f, 0.0125f);
    EXPECT_TRUE(occupiedCells().empty());
    EXPECT_EQ(board()->getCountTileListInBoard(), 0);
}

TEST_F(LineClearing, CellsAreFreedOnlyWhenTheLastTileHasVanished)
{
    // The Line2 stays on offer after the Single is dropped, giving the test a block to try to
    // pick.
    offer({{BlockType::Single}, {BlockType::Line2}});
    occupyRowExcept(0, {9});
    drag(offered(0), {9, 0});
    ASSERT_TRUE(scene()->isClearing());

    // The last tiles of the row wave start at 0.27 s (column 0) and take 0.15 s to vanish.
    stepFrames(24, 0.0165f);
    // 24 frames of 0.0165 s make 0.396 s, just short of the 0.27 + 0.15 = 0.42 s at which the last
    // tile is gone. All ten cells are still taken, even those whose tiles vanished long before.
    EXPECT_EQ(occupiedCells().size(), 10u);
    EXPECT_FALSE(tray()->canDetectBlock());
    // No pick while the wave runs.
    touchBegan(homeOf(offered(0)));
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    touchEnded(homeOf(offered(0)));

    // This brings the total to 0.496 s, past the end of the wave.
    stepSeconds(0.1f);
    EXPECT_TRUE(occupiedCells().empty());
    EXPECT_FALSE(scene()->isClearing());
    EXPECT_TRUE(tray()->canDetectBlock());
    touchBegan(homeOf(offered(0)));
    EXPECT_EQ(tray()->getCurBlockSelected(), offered(0));
}

TEST_F(LineClearing, TheFitCheckWaitsForTheWave)
{
    struct Case
    {
        const char* name;
        BlockType remaining;
        bool overAfterTheWave;
    };
    const Case cases[] = {
        {"a Line3 fits the freed row", BlockType::Line3, false},
        {"a Square3 fits nowhere even then", BlockType::Square3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        offer({{BlockType::Single}, {c.remaining}});
        // Every cell but (9, 9) is taken: rows 0 to 8 are full but were never completed by a drop.
        std::vector<BoardCell> all;
        // Stopping one short leaves out the last index, cell (9, 9).
        for (int i = 0; i < BoardGrid::kCellCount - 1; ++i) {
            all.push_back(BoardGrid::cellOf(i));
        }
        occupy(all);
        drag(offered(0), {9, 9});
        ASSERT_TRUE(scene()->isClearing());
        EXPECT_FALSE(SceneVexel::isGameOver); // nothing fits yet, but the wave comes first
        stepSeconds(1.0f);
        EXPECT_FALSE(scene()->isClearing());
        // Only the lines through the dropped tile clear: row 9 and column 9, 19 cells of 100. What
        // is free is one cell wide, enough for a Line3 but not for a Square3.
        EXPECT_EQ(occupiedCells().size(), 81u);
        EXPECT_EQ(SceneVexel::isGameOver, c.overAfterTheWave);
    }
}

// The stored best follows the score at once, while the label takes its value at the restart. Nine
// tiles without a line score 9, which beats the 5 set here.
TEST_F(LineClearing, TheBestLabelKeepsThePreviousBestDuringAGame)
{
    GameData::getInstance()->getUserData()->scynHightScore(5);
    scene()->handlEventRestartGame(nullptr);
    stepSeconds(1.0f);
    EXPECT_EQ(scene()->getScoreUI()->getHightScore(), 5);
    offer({{BlockType::Square3}});
    drag(offered(0), {0, 0});
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 9);
    EXPECT_EQ(GameData::getInstance()->getUserData()->getHightScore(), 9);
    EXPECT_EQ(scene()->getScoreUI()->getHightScore(), 5);
}

} // namespace
