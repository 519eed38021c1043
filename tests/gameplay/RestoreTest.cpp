// Restoring a saved game from snapshot files of any content (written with correct digests, so
// that they reach the restore): the game comes back playable, ends at once when it has no
// move, or does not come back; and the game in progress is saved after every drop.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/UserData.h"
#include "support/CraftedSnapshot.h"

#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::test::CraftedSnapshot;
using engine::test::LogCapture;
using gameplay_test::GameSceneTest;

class Restore : public GameSceneTest
{
protected:
    void removeScene()
    {
        engine::Director::getInstance()->getRunningScene()->removeChild(_scene);
        _scene = nullptr;
    }
    // Warnings of the restore itself (a missing background track is not its business).
    static size_t restoreWarnings(const LogCapture& log)
    {
        return static_cast<size_t>(
            std::count_if(log.lines().begin(), log.lines().end(),
                          [](const LogCapture::Line& line) { return line.tag != "sound"; }));
    }
    std::vector<int> offeredShapes() const
    {
        std::vector<int> shapes;
        for (const BlockUI* block : tray()->getBlockList()) {
            shapes.push_back(static_cast<int>(block->getBlockType()));
        }
        return shapes;
    }
    static bool snapshotLoads()
    {
        DataGameStorage* storage = DataGameStorage::getInstance();
        return storage->loadDataBlockUIFromFile() && storage->loadDataTileUpFromFile();
    }
};

// Cells (x + y) even taken: no two free cells touch, so only a single tile could still fit.
CraftedSnapshot& checkerboard(CraftedSnapshot& snapshot)
{
    for (int y = 0; y < BoardGrid::kSide; ++y) {
        for (int x = 0; x < BoardGrid::kSide; ++x) {
            if ((x + y) % 2 == 0) {
                snapshot.tile("3", std::to_string(x), std::to_string(y));
            }
        }
    }
    return snapshot;
}

TEST_F(Restore, ARestoredGameWithNoMoveEndsAtOnceAndAPlayableOneGoesOn)
{
    struct Case
    {
        const char* name;
        CraftedSnapshot snapshot;
        bool over;
    };
    CraftedSnapshot stuck;
    checkerboard(stuck).block("4", "2", "-455", "0", "0").block("1", "5", "0", "0", "0");
    CraftedSnapshot playable;
    checkerboard(playable).block("4", "2", "-455", "0", "0").block("8", "5", "455", "0", "0");
    CraftedSnapshot nothingOnOffer; // every element unusable: an unknown shape, not a dictionary
    nothingOnOffer.tile("3", "0", "0").block("42", "2", "0", "0", "0").rawBlockElement("<string>x</string>");
    std::vector<Case> cases = {{"stuck board", stuck, true},
                               {"a single still fits", playable, false},
                               {"empty offer", nothingOnOffer, true}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.snapshot.plant(120);
        ASSERT_NE(makeSceneWithoutStepping(), nullptr);
        EXPECT_EQ(SceneVexel::isGameOver, c.over);
        stepSeconds(0.1f);
        // A game that ended is never restored again; one that goes on still is.
        EXPECT_EQ(snapshotLoads(), !c.over);
        removeScene();
    }
}

TEST_F(Restore, OneTileACellAndOneLineForAllTheRecordsLeftOut)
{
    CraftedSnapshot snapshot;
    snapshot.block("8", "5", "-455", "0", "0");
    for (int i = 0; i < 500; ++i) {
        snapshot.tile("3", "4", "4");
    }
    snapshot.tile("6", "0", "0").tile("1", "4.7", "4.2");
    snapshot.plant(50);
    LogCapture log(engine::log::Level::Warning);
    ASSERT_NE(makeSceneWithoutStepping(), nullptr);

    EXPECT_EQ(board()->getCountTileListInBoard(), 2);
    EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{0, 0}, {4, 4}}));
    EXPECT_EQ(restoreWarnings(log), 1u);
    EXPECT_TRUE(log.contains("board", "skipped 500 saved tiles on cells already taken"));
    EXPECT_FALSE(SceneVexel::isGameOver);
}

TEST_F(Restore, BlocksComeBackThreeAtMostEachAtTheFreeSlotNearestItsSavedPlace)
{
    struct Case
    {
        const char* name;
        CraftedSnapshot snapshot;
        std::vector<int> shapes; // in slot order
        size_t warnings;
    };
    CraftedSnapshot nine;
    for (const char* shape : {"0", "1", "2", "3", "4", "5", "6", "7", "8"}) {
        nine.block(shape, "2", "0", "0", "0"); // all saved on the middle slot
    }
    CraftedSnapshot farAndNaN;
    farAndNaN.block("8", "2", "nan", "0", "0")
        .block("4", "3", "1e7", "0", "0")
        .block("1", "4", "-1e7", "nan", "0");
    CraftedSnapshot swapped;
    swapped.block("8", "2", "455", "0", "0")
        .block("4", "3", "-400", "30", "0")
        .block("5", "4", "10", "-5", "0");
    std::vector<Case> cases = {
        {"nine blocks on one slot", nine, {1, 0, 2}, 1},
        // 1e7 is nearest the right slot; the NaN positions take what is left, in order.
        {"off-screen and NaN positions", farAndNaN, {8, 1, 4}, 0},
        {"saved out of slot order", swapped, {4, 5, 8}, 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.snapshot.tile("3", "9", "9").plant(10);
        LogCapture log(engine::log::Level::Warning);
        ASSERT_NE(makeSceneWithoutStepping(), nullptr);
        EXPECT_EQ(offeredShapes(), c.shapes);
        for (size_t slot = 0; slot < tray()->getBlockList().size(); ++slot) {
            const BlockUI* block = tray()->getBlockList()[slot];
            EXPECT_EQ(block->getPosition(), ThreeBlockUI::slotPosition(static_cast<int>(slot)));
            EXPECT_EQ(block->getMyInitDraggingPos(), block->getPosition());
        }
        EXPECT_EQ(restoreWarnings(log), c.warnings);
        // Every block offered can be picked up from its slot.
        for (const BlockUI* block : tray()->getBlockList()) {
            engine::test::touchBegan(homeOf(block));
            EXPECT_EQ(tray()->getCurBlockSelected(), block);
            engine::test::touchEnded(homeOf(block));
            stepSeconds(0.5f);
        }
        removeScene();
    }
}

TEST_F(Restore, TheRestoredScoreIsTheRecordsCurrentScoreAndNothingIsWritten)
{
    CraftedSnapshot snapshot;
    snapshot.block("8", "5", "-455", "0", "0").tile("3", "4", "4").plant(120);
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::string stored = store->getStringForKey(UserData::kKeyCurrentScoreSum, "");
    const std::string best = store->getStringForKey(UserData::kKeyHighScoreSum, "");

    ASSERT_NE(makeSceneWithoutStepping(), nullptr);
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 120);
    EXPECT_EQ(GameData::getInstance()->getUserData()->getScore(), 120);
    EXPECT_EQ(store->getStringForKey(UserData::kKeyCurrentScoreSum, ""), stored);
    EXPECT_EQ(store->getStringForKey(UserData::kKeyHighScoreSum, ""), best);

    // The next drop counts on from the restored score.
    drag(tray()->getBlockList()[0], {0, 0});
    EXPECT_EQ(GameData::getInstance()->getUserData()->getScore(), 121);
}

TEST_F(Restore, AScoreNearTheTopOfIntSaturatesAndStaysRestorable)
{
    CraftedSnapshot snapshot;
    snapshot.block("8", "5", "-455", "0", "0").block("4", "2", "0", "0", "0").tile("3", "9", "9");
    snapshot.plant(INT32_MAX - 1);
    ASSERT_NE(makeSceneWithoutStepping(), nullptr);
    ASSERT_EQ(scene()->getScoreUI()->getScore(), INT32_MAX - 1);
    drag(tray()->getBlockList()[1], {0, 0}); // the Line2: two points, one past the top
    EXPECT_EQ(scene()->getScoreUI()->getScore(), INT32_MAX);
    EXPECT_EQ(GameData::getInstance()->getUserData()->getSavedCurrentScore(), INT32_MAX);
    EXPECT_TRUE(snapshotLoads());
}

TEST_F(Restore, EveryDropSavesTheGameButNotOnceItIsOverNorAfterARestartBeforeItsFirstDrop)
{
    ASSERT_NE(makeScene(), nullptr);
    offer({{BlockType::Single}, {BlockType::Line2}, {BlockType::Square3}});
    occupy({{4, 8}});
    occupyRowExcept(0, {9});
    drag(tray()->getBlockList()[0], {9, 0}); // completes row 0: saved as after the wave
    ASSERT_TRUE(scene()->isClearing());
    ASSERT_TRUE(snapshotLoads());
    ASSERT_EQ(DataGameStorage::getInstance()->getTiles().size(), 1u);
    EXPECT_EQ(DataGameStorage::getInstance()->getTiles()[0]->posInBoardY, 8.0f);
    EXPECT_EQ(DataGameStorage::getInstance()->getBlocks().size(), 2u);
    EXPECT_EQ(GameData::getInstance()->getUserData()->getSavedCurrentScore(), 11);
    stepSeconds(1.0f);

    drag(tray()->getBlockList()[0], {3, 3}); // the Line2
    ASSERT_TRUE(snapshotLoads());
    ASSERT_EQ(DataGameStorage::getInstance()->getTiles().size(), 3u);
    const auto blocks = DataGameStorage::getInstance()->getBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0]->blockType, static_cast<int32_t>(BlockType::Square3));

    // A restart saves nothing until its first drop: the last game's files stay as they were,
    // and its score of 0 keeps them from being restored.
    engine::NotificationCenter::getInstance()->postNotification(events::kReplayGame);
    stepSeconds(1.0f);
    ASSERT_TRUE(snapshotLoads());
    EXPECT_EQ(DataGameStorage::getInstance()->getTiles().size(), 3u);
    EXPECT_EQ(GameData::getInstance()->getUserData()->getSavedCurrentScore(), 0);
}

} // namespace
