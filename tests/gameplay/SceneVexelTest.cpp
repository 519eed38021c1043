// The game scene's life: restoring a saved game, saving, night mode, the end of a game.
#include "GameSceneFixture.h"

#include "app/CallCPlus.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "services/AdmobUtility.h"
#include "shell/ManagerAll.h"
#include "shell/SceneData.h"
#include "shell/UIHelper.h"
#include "storage/DataBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/DataTitleUp.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"
#include "support/RecordingHostBridge.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Boxed.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using engine::Vec2;
using gameplay_test::GameSceneTest;
using namespace engine::test;

constexpr engine::Color3B kDark{15, 15, 15};

// Stores a game as block records, tile records and the current score. A block record reads shape,
// colour, a number these tests leave at 0, then x, y and rotation; the last two values of a tile
// record are its column and row. The vectors are taken by value because the storage takes
// non-const pointers, which here point into these local copies.
void saveSnapshot(int score, std::vector<DataBlockUI> blocks, std::vector<DataTitleUp> tiles)
{
    std::vector<DataBlockUI*> blockView;
    for (DataBlockUI& block : blocks) {
        blockView.push_back(&block);
    }
    std::vector<DataTitleUp*> tileView;
    for (DataTitleUp& tile : tiles) {
        tileView.push_back(&tile);
    }
    DataGameStorage::getInstance()->saveDataBlockUIToFile(blockView);
    DataGameStorage::getInstance()->saveDataTileUpToFile(tileView);
    UserData* user = GameData::getInstance()->getUserData();
    // The score is part of the snapshot: with a 0 here a fresh game is dealt, as the first case of
    // WithoutAWholeSnapshotAFreshGameIsDealt shows.
    user->setScore(score);
    user->saveCurrentScore();
}

using GameScene = GameSceneTest;

TEST_F(GameScene, IsLaidOutAroundTheCentreAndRegistersItself)
{
    ASSERT_NE(makeScene(), nullptr);
    const Vec2 centre(768, 1152);
    // Raised together by 150 from where they are first put (the tray then clears the banner strip).
    EXPECT_EQ(board()->getPosition(), centre + Vec2(0, 150));
    EXPECT_EQ(tray()->getPosition(), centre + Vec2(0, -720));
    EXPECT_EQ(scene()->getScoreUI()->getPosition(), centre + Vec2(0, 960));
    // The rectangle is the board's square around its raised position: 768 - 650 = 118 across and
    // 1152 + 150 - 650 = 652 up, with ten 130-point cells a side making 1300.
    EXPECT_EQ(scene()->getBoardRect(), engine::Rect(118, 652, 1300, 1300));
    EXPECT_EQ(scene()->getBackgroundLayer()->getContentSize(), engine::Size(1536, 2304));
    EXPECT_EQ(scene()->getBackgroundLayer()->getColor(), engine::Color3B::WHITE); // the remote default
    EXPECT_EQ(ManagerAll::sceneVexel, scene());
    EXPECT_EQ(scene()->getSceneID(), SceneIDGame);
    EXPECT_EQ(SceneData::getInstance()->getCurrentSceneID(), SceneIDGame);
    const UIHelper* ui = UIHelper::getInstance();
    EXPECT_EQ(ui->visibleSize, engine::Size(1536, 2304));
    EXPECT_EQ(ui->center, centre);
    EXPECT_EQ(ui->topRight, Vec2(1536, 2304));
    EXPECT_EQ(ui->middleLeft, Vec2(0, 1152));
    EXPECT_EQ(ui->bottomCenter, Vec2(768, 0));
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_EQ(tray()->getBlockList().size(), 3u);
    EXPECT_TRUE(tray()->canDetectBlock());

    // Leaving the stage has to clear the global pointer, or code that reaches the scene through
    // ManagerAll would go on using a layer that is gone.
    engine::Director::getInstance()->getRunningScene()->removeChild(scene());
    EXPECT_EQ(ManagerAll::sceneVexel, nullptr);
}

TEST_F(GameScene, ASavedGameComesBackAsSavedAndCanBePlayedAtOnce)
{
    saveSnapshot(
        120, {{8, 5, 0, -455.0f, 0.0f, 0.0f}, {1, 7, 0, 0.0f, 0.0f, 90.0f}, {4, 2, 0, 455.0f, 0.0f, 270.0f}},
        {{3, false, false, 0, 0.0f, 0.0f},
         {6, false, false, 0, 9.0f, 0.0f},
         {1, false, false, 0, 0.0f, 9.0f}});
    // Sounds from before the scene is made would otherwise count in the check for the dealing
    // sound below.
    audio()->clear();
    // No frame is stepped, so everything below must hold as soon as the scene exists.
    ASSERT_NE(makeSceneWithoutStepping(), nullptr);

    EXPECT_EQ(scene()->getScoreUI()->getScore(), 120);
    EXPECT_EQ(occupiedCells(), (std::vector<BoardCell>{{0, 0}, {9, 0}, {0, 9}}));
    ASSERT_EQ(tray()->getBlockList().size(), 3u);
    EXPECT_EQ(offered(0)->getBlockType(), BlockType::Single);
    EXPECT_EQ(offered(1)->getBlockType(), BlockType::Square3);
    EXPECT_EQ(offered(1)->getColor(), TileType::Green3);
    EXPECT_EQ(offered(2)->getRotation(), 270.0f);
    // No dealing animation: the blocks are home already and can be picked in the first frame.
    EXPECT_TRUE(tray()->canDetectBlock());
    for (const BlockUI* block : tray()->getBlockList()) {
        EXPECT_EQ(block->getPosition(), block->getMyInitDraggingPos());
        EXPECT_EQ(block->getNumberOfRunningActions(), 0u);
    }
    touchBegan(homeOf(offered(1)));
    EXPECT_EQ(tray()->getCurBlockSelected(), offered(1));
    const std::vector<std::string> played = effects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "Sounds/new_three_block.mp3"), 0);
}

TEST_F(GameScene, WithoutAWholeSnapshotAFreshGameIsDealt)
{
    // Each case starts from the same records and spoils the snapshot in one way. The plain
    // function pointer works because the lambdas capture nothing.
    struct Case
    {
        const char* name;
        int score;
        void (*spoil)(const std::string& dir);
    };
    // One appended space is enough to make a file count as changed, so a restore takes a file
    // exactly as it was written or not at all.
    const Case cases[] = {
        {"a saved score of 0", 0, [](const std::string&) {}},
        {"a block file changed outside the game", 120,
         [](const std::string& dir) { std::ofstream(dir + "dataGameStorage.plist", std::ios::app) << " "; }},
        {"a tile file changed outside the game", 120,
         [](const std::string& dir) {
             std::ofstream(dir + "dataTitleUpStorage.plist", std::ios::app) << " ";
         }},
        {"snapshots discarded", 120,
         [](const std::string&) { DataGameStorage::getInstance()->clearLocal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        saveSnapshot(c.score, {{8, 5, 0, -455.0f, 0.0f, 0.0f}}, {{3, false, false, 0, 4.0f, 4.0f}});
        c.spoil(_data.path());
        SceneVexel* layer = makeSceneWithoutStepping();
        ASSERT_NE(layer, nullptr);
        // A refused part takes the rest with it: with the tile file spoiled, the saved block and
        // the score of 120 are dropped too.
        EXPECT_TRUE(occupiedCells().empty());
        EXPECT_EQ(tray()->getBlockList().size(), 3u);
        EXPECT_EQ(layer->getScoreUI()->getScore(), 0);
        EXPECT_FALSE(tray()->canDetectBlock()); // the fresh set is flying in
        engine::Director::getInstance()->getRunningScene()->removeChild(layer);
    }
}

TEST_F(GameScene, TheHostsSaveRequestStoresTheGameAsItWillBe)
{
    ASSERT_NE(makeScene(), nullptr);
    offer({{BlockType::Single}, {BlockType::Line2}, {BlockType::Square2}});
    occupy({{4, 8}});
    // Row 0 lacks just column 9, so the Single dropped at (9, 0) completes it and starts a
    // clearing; the tile at (4, 8) is on no full line and has to survive.
    occupyRowExcept(0, {9});
    drag(offered(0), {9, 0});
    ASSERT_TRUE(scene()->isClearing());
    // Saved in the middle of the wave: the row that is vanishing is left out...
    ASSERT_TRUE(CallCPlus::saveDataGameOnLocal());
    ASSERT_TRUE(DataGameStorage::getInstance()->loadDataTileUpFromFile());
    const auto tiles = DataGameStorage::getInstance()->getTiles();
    // Ten tiles are vanishing in row 0, nine placed by the test and the dropped one; counting them
    // would give 11.
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0]->posInBoardX, 4.0f);
    EXPECT_EQ(tiles[0]->posInBoardY, 8.0f);
    stepSeconds(1.0f);

    // ...and blocks flying in are saved at their slots.
    drag(offered(0), {0, 5});
    // The Line2 went first, so offered(0) is now the Square2. Dropping it empties the tray, and an
    // empty tray deals three new blocks, which start to the right of their slots.
    drag(offered(0), {5, 5});
    ASSERT_EQ(tray()->getBlockList().size(), 3u);
    ASSERT_GT(offered(0)->getPositionX(), offered(0)->getMyInitDraggingPos().x);
    ASSERT_TRUE(CallCPlus::saveDataGameOnLocal());
    ASSERT_TRUE(DataGameStorage::getInstance()->loadDataBlockUIFromFile());
    const auto blocks = DataGameStorage::getInstance()->getBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    for (int slot = 0; slot < 3; ++slot) {
        // The first block is still drawn to the right of its slot at this point, so storing
        // positions as drawn would fail here.
        EXPECT_EQ(blocks[static_cast<size_t>(slot)]->x, ThreeBlockUI::slotPosition(slot).x);
        EXPECT_EQ(blocks[static_cast<size_t>(slot)]->y, 0.0f);
        EXPECT_EQ(blocks[static_cast<size_t>(slot)]->blockType,
                  static_cast<int32_t>(offered(slot)->getBlockType()));
    }
}

// The frame of a drop only hands its save over: it writes no file and waits on no disk. The
// host's save request right after finds that moment on its way and writes nothing more.
TEST_F(GameScene, ADropsSaveLeavesTheFrameAndAQuitRightAfterHasNothingToWrite)
{
    ASSERT_NE(makeScene(), nullptr);
    offer({{BlockType::Single}, {BlockType::Line2}, {BlockType::Square2}});
    engine::DiskWriter* writer = engine::DiskWriter::getInstance();
    // What the start handed over may still be under way: it is not the drop's.
    ASSERT_TRUE(DataGameStorage::getInstance()->finishSaves());
    // The counters belong to the calling thread, so files the writer puts on the disk from another
    // thread don't show in them; equal counts before and after mean that this thread wrote and
    // synced nothing itself.
    const engine::FileUtils::DiskWork before = engine::FileUtils::diskWorkOfThisThread();
    // Taken after finishSaves, so the difference later holds the drop's job alone.
    const uint64_t runBefore = writer->counts().run;
    drag(offered(0), {3, 3});
    // The frames after the drop are measured too, as a save put off to one of them would stall it
    // just the same.
    stepSeconds(0.3f);
    const engine::FileUtils::DiskWork after = engine::FileUtils::diskWorkOfThisThread();
    EXPECT_EQ(after.filesWritten, before.filesWritten);
    EXPECT_EQ(after.syncs, before.syncs);

    ASSERT_TRUE(DataGameStorage::getInstance()->finishSaves());
    const uint64_t runAfterTheDrop = writer->counts().run;
    EXPECT_EQ(runAfterTheDrop - runBefore, 1u) << "the drop's save";
    ASSERT_TRUE(DataGameStorage::getInstance()->loadDataTileUpFromFile());
    ASSERT_EQ(DataGameStorage::getInstance()->getTiles().size(), 1u);
    EXPECT_EQ(DataGameStorage::getInstance()->getTiles()[0]->posInBoardX, 3.0f);

    ASSERT_TRUE(CallCPlus::saveDataGameOnLocal());
    EXPECT_EQ(writer->counts().run, runAfterTheDrop);
}

TEST_F(GameScene, AGameWithNoFitEndsTakesNoMoreDropsAndDiscardsItsSnapshot)
{
    ASSERT_NE(makeScene(), nullptr);
    offer({{BlockType::Single}, {BlockType::Square3}});
    std::vector<BoardCell> cells;
    // The free cells are (0, 0), (5, 0), (0, 5) and (5, 5). None touches another, so a Single fits
    // and a Square3, which needs nine free cells together, doesn't. Dropping at (5, 5) leaves a
    // gap at (0, 5) in its row and at (5, 0) in its column, so neither line completes.
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        if (i != 0 && i != 5 && i != 50 && i != 55) {
            cells.push_back(BoardGrid::cellOf(i));
        }
    }
    occupy(cells);
    // A snapshot is stored and shown to load first; otherwise the failed load after the end would
    // say nothing about the discarding.
    ASSERT_TRUE(CallCPlus::saveDataGameOnLocal());
    ASSERT_TRUE(DataGameStorage::getInstance()->loadDataTileUpFromFile());
    LogCapture log(engine::log::Level::Info);
    audio()->clear();

    drag(offered(0), {5, 5}); // completes nothing; the Square3 fits nowhere
    EXPECT_TRUE(SceneVexel::isGameOver);
    EXPECT_TRUE(log.contains("game", "game over"));
    stepSeconds(0.05f);
    EXPECT_EQ(effects().back(), "Sounds/end_game.mp3");
    EXPECT_FALSE(DataGameStorage::getInstance()->loadDataTileUpFromFile());
    EXPECT_TRUE(CallCPlus::isGameOver());

    // No more picks, and the host's save request saves nothing.
    touchBegan(homeOf(offered(0)));
    EXPECT_EQ(tray()->getCurBlockSelected(), nullptr);
    touchEnded(homeOf(offered(0)));
    // True here means the request was handled, not that a file was written: the load below still
    // finds no snapshot.
    ASSERT_TRUE(CallCPlus::saveDataGameOnLocal());
    EXPECT_FALSE(DataGameStorage::getInstance()->loadDataTileUpFromFile());

    // A replay starts over with an empty board and a score of 0.
    engine::NotificationCenter::getInstance()->postNotification(events::kReplayGame);
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_TRUE(occupiedCells().empty());
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 0);
    // The stored score is zeroed as well, so a scene made after this has no saved game to restore.
    EXPECT_EQ(GameData::getInstance()->getUserData()->getSavedCurrentScore(), 0);
    EXPECT_EQ(scene()->getScoreUI()->getHightScore(),
              GameData::getInstance()->getUserData()->getHightScore());
    EXPECT_EQ(tray()->getBlockList().size(), 3u);
}

// The banner at the end of a game: kept hidden by default, moved to the top when the remote
// setting lets it come back and the hidden state is over; a restart resets the video allowance.
TEST_F(GameScene, TheBannerFollowsTheRemoteRuleAtGameOverAndARestartResetsTheVideoAllowance)
{
    struct Case
    {
        bool keepHidden;
        std::vector<std::string> hostCalls;
    };
    const std::vector<Case> cases = {
        {true, {"hideBanner"}},
        // showAdmobBaner asks nothing of the host while the game is over.
        {false, {"moveBannerToTop"}},
    };
    auto& host = platform::test::RecordingHostBridge::install();
    ASSERT_NE(makeScene(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keepHidden);
        Setting::getInstance()->setKeepHideBanana(c.keepHidden);
        AdmobUtility::getInstance()->setCountRewardedVideoShown(2);
        offer({{BlockType::Square3}});
        std::vector<BoardCell> cells;
        // With ten cells to a line, every second index falls on the same places in each line and
        // so makes stripes one cell wide, not a chequerboard. A Square3 needs three free cells
        // side by side in both directions and finds no room.
        for (int i = 0; i < BoardGrid::kCellCount; i += 2) {
            cells.push_back(BoardGrid::cellOf(i));
        }
        occupy(cells);
        // Drops the calls recorded during the scene's start and the replay of the round before, so
        // only those of this ending are compared.
        host.clear();
        drag(offered(0), {5, 5}); // refused: nothing fits, but only a drop or a clearing ends the game
        scene()->delayShowPopupEndGame();
        std::vector<std::string> banner;
        for (const auto& call : host.calls()) {
            if (call.method.find("Banner") != std::string::npos || call.method == "hideBanner") {
                banner.push_back(call.method);
            }
        }
        EXPECT_EQ(banner, c.hostCalls);

        engine::NotificationCenter::getInstance()->postNotification(events::kReplayGame);
        EXPECT_TRUE(AdmobUtility::getInstance()->checkIfSatisfiedToShowRewardVideo());
        stepSeconds(1.0f);
    }
}

TEST_F(GameScene, NightModeAtStartAndTheModeNotification)
{
    // Set before the scene is made, so the first checks see its starting look, with no mode
    // notification posted yet.
    Setting::getInstance()->setEnableNightMode(true);
    Setting::getInstance()->setColorRemoteConfig(200, 100, 50);
    ASSERT_NE(makeScene(), nullptr);
    // Night wins over the remote colour: the layer is 15, 15, 15 although 200, 100, 50 is set.
    EXPECT_EQ(scene()->getBackgroundLayer()->getColor(), kDark);
    EXPECT_EQ(board()->getTileBackgroundList()[0]->getSpriteFrameName(), "tile_background3.png");
    ASSERT_NE(scene()->getScoreUI()->getTrophy(), nullptr);
    EXPECT_EQ(scene()->getScoreUI()->getTrophy()->getColor(), engine::Color3B(125, 143, 208));

    // "Day" from a popup while the setting still says night: the background and the score turn
    // day-coloured, the board follows the setting.
    engine::NotificationCenter::getInstance()->postNotification(events::kChangeMode,
                                                                engine::Bool::create(false));
    // The remote colour held back by night mode shows now, though the setting itself was not
    // switched.
    EXPECT_EQ(scene()->getBackgroundLayer()->getColor(), engine::Color3B(200, 100, 50));
    EXPECT_EQ(scene()->getScoreUI()->getTrophy()->getColor(), engine::Color3B(92, 189, 227));
    EXPECT_EQ(board()->getTileBackgroundList()[0]->getSpriteFrameName(), "tile_background3.png");
}

} // namespace
