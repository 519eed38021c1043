// What the game scene needs to be made: without its board or tray it is not made at all (and
// leaves nothing behind); without its extras (the pause and snow buttons, the fonts of its lines)
// it plays a whole game.
#include "GameSceneFixture.h"

#include "gameplay/BlockUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "popups/PopupManager.h"
#include "shell/ManagerAll.h"
#include "support/RecordingHostBridge.h"

#include "engine/gfx/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gameplay_test::GameSceneTest;
using namespace engine::test;

class SceneChildren : public GameSceneTest
{
protected:
    static void removeFrames(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        }
    }
    BlockUI* offered(int slot) const { return tray()->getBlockList().at(static_cast<size_t>(slot)); }
};

TEST_F(SceneChildren, WithoutARequiredChildTheSceneIsNotMadeAndLeavesNothingBehind)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> missing;
    };
    const Case cases[] = {
        {"the board's cells", {"tile_background.png"}},
        {"the tiles of every block",
         {"tile_blue.png", "tile_green.png", "tile_red.png", "tile_orange.png", "tile_green2.png",
          "tile_yellow.png", "tile_green3.png", "tile_blue2.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameplay_test::registerStandInFrames();
        removeFrames(c.missing);
        platform::test::RecordingHostBridge& host = platform::test::RecordingHostBridge::install();
        LogCapture log;

        EXPECT_EQ(SceneVexel::create(), nullptr);
        EXPECT_EQ(SceneVexel::createScene(), nullptr);
        EXPECT_TRUE(log.contains("game", "could not make the"));
        EXPECT_TRUE(log.contains("game", "the game scene could not be built"));
        EXPECT_EQ(ManagerAll::sceneVexel, nullptr);
        EXPECT_TRUE(host.callsTo("showBannerAdmob").empty()) << "no banner for a game that is not there";
        // The half-made layers are gone with the frame; their touch listeners and timers with them.
        stepFrames(2);
        tap(engine::Vec2(768, 400));
        stepFrames(2);
    }
}

TEST_F(SceneChildren, WithoutItsExtrasAWholeGameIsPlayed)
{
    removeFrames({"pause_btn.png", "snowon.png", "snowoff.png", "snowflakes.png"});
    // No font can be found: the score digits, the share line and the banner's placeholder go.
    engine::FileUtils::getInstance()->setResourceRoot(_data.path());
    LogCapture log;
    ASSERT_NE(makeScene(), nullptr);
    EXPECT_EQ(scene()->getPauseButton(), nullptr);
    EXPECT_EQ(scene()->getSnowButton(), nullptr);
    EXPECT_EQ(scene()->getShareLabel(), nullptr);
    EXPECT_EQ(scene()->getPointsFloat(), nullptr);
    EXPECT_EQ(scene()->getHintMessage(), nullptr);
    EXPECT_TRUE(log.contains("game", "pause or snow button"));
    EXPECT_TRUE(log.contains("game", "cleared lines show no points"));
    // The hint still shows where a block fits.
    EXPECT_TRUE(scene()->showPlacementHint());

    // The end of the game, a continue, its end again and a replay.
    std::vector<BoardCell> cells;
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        if (i != 0 && i != 5 && i != 50 && i != 55) {
            cells.push_back(BoardGrid::cellOf(i));
        }
    }
    occupy(cells);
    offer({{BlockType::Single}, {BlockType::Square3}});
    drag(offered(0), {5, 5});
    EXPECT_TRUE(SceneVexel::isGameOver);
    stepSeconds(0.1f);
    engine::NotificationCenter::getInstance()->postNotification("evt_Reset_Three_Block");
    EXPECT_FALSE(SceneVexel::isGameOver);
    stepSeconds(1.0f);
    engine::NotificationCenter::getInstance()->postNotification("evt_Replay_Game");
    stepSeconds(1.0f);
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 0);

    // A new game (the end-game popup, whose buttons would have sent those, closed), with the
    // snow switched, the banner checked and a screenshot taken.
    PopupManager::getInstance()->cancelAll(false);
    offer({{BlockType::Single}, {BlockType::Line2}, {BlockType::Square3}});
    drag(offered(0), {0, 0});
    EXPECT_EQ(scene()->getScoreUI()->getScore(), 1);
    scene()->onBtnSnow(nullptr);
    scene()->onBtnSnow(nullptr);
    scene()->updateCheckBannerLoaded(1.0f);
    engine::NotificationCenter::getInstance()->postNotification("evt_Screen_Shot");
    stepSeconds(0.1f);
    EXPECT_EQ(tray()->getBlockList().size(), 2u);
}

} // namespace
