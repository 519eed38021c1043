// The host's entry points that reach the game scene and the end-game popup: the reward after a
// video continues the finished game, unblockGameOver gives the popup its buttons back after a
// screenshot, the banner raises the snow's ground, and the save request keeps a finished game
// discarded.
#include "GameSceneFixture.h"

#include "app/CallCPlus.h"
#include "app/UnityAdsJNI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ScreenShotShare.h"
#include "gameplay/ThreeBlockUI.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupMenuHelper.h"
#include "shell/ManagerAll.h"
#include "shell/SnowFlake.h"
#include "storage/DataGameStorage.h"
#include "support/GameScreen.h"
#include "support/RecordingHostBridge.h"

#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using gameplay_test::GameSceneTest;
using namespace engine::test;

class HostEntryPoints : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The popups need the real frames, also where the stand-ins took the same names.
        ASSERT_TRUE(loadGeneratedAtlas()) << "the generated atlas is missing; build the vexel_assets target";
        _host = &platform::test::RecordingHostBridge::install();
        _host->setAnswer("isRewardVideoLoaded", true);
        ASSERT_TRUE(
            PopupManager::getInstance()->init()); // the overlay: popups on screen take touches and animate
        ASSERT_NE(makeScene(), nullptr);
    }

    // Fills the board but for one cell, with only a Square3 on offer: the game ends.
    PopupEndGame* endTheGame()
    {
        offer({{BlockType::Square3}});
        std::vector<BoardCell> cells;
        for (int i = 1; i < BoardGrid::kCellCount; ++i) {
            cells.push_back(BoardGrid::cellOf(i));
        }
        occupy(cells);
        scene()->delayShowPopupEndGame();
        stepSeconds(0.3f);
        return PopupEndGame::getLivePopup();
    }

    platform::test::RecordingHostBridge* _host = nullptr;
};

TEST_F(HostEntryPoints, EitherRewardEntryPointContinuesTheFinishedGame)
{
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"CallCPlus.rewardForUser", [] { CallCPlus::rewardForUser(); }},
        {"UnityAdsJNI.reward", [] { UnityAdsJNI::reward("rewardedVideo"); }},
    };
    for (const auto& [name, reward] : entries) {
        SCOPED_TRACE(name);
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        PopupEndGame* popup = endTheGame();
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(ManagerAll::popUpEndGame, popup);
        ASSERT_TRUE(popup->isContinueOffered());
        ASSERT_TRUE(CallCPlus::isGameOver());
        const int score = scene()->getScoreUI()->getScore();

        reward();
        EXPECT_FALSE(CallCPlus::isGameOver());
        EXPECT_EQ(occupiedCells().size(), 50u); // 99 tiles: 49 freed
        EXPECT_EQ(tray()->getBlockList().size(), 3u);
        EXPECT_EQ(scene()->getScoreUI()->getScore(), score);
        stepSeconds(1.0f);
        EXPECT_EQ(PopupEndGame::getLivePopup(), nullptr) << "the popup closes after the reward";
        EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    }
    // With no end-game popup listening the reward is lost.
    CallCPlus::rewardForUser();
    EXPECT_EQ(occupiedCells().size(), 50u);
}

TEST_F(HostEntryPoints, UnblockGameOverGivesTheButtonsBackAfterAScreenshot)
{
    PopupEndGame* popup = endTheGame();
    ASSERT_NE(popup, nullptr);
    popup->onBtnScreenShot(nullptr);
    EXPECT_FALSE(popup->getButtonMenu()->isEnabled());
    stepFrames(2); // the scene shares its screenshot after the next frame
    EXPECT_EQ(_host->callsTo("shareFB").size(), 1u);

    CallCPlus::unblockGameOver();
    EXPECT_TRUE(popup->getButtonMenu()->isEnabled());
    // A second call, and one after the popup is gone, change nothing.
    CallCPlus::unblockGameOver();
    EXPECT_TRUE(popup->getButtonMenu()->isEnabled());
    PopupManager::getInstance()->cancelAll(false);
    stepFrames(1);
    EXPECT_EQ(ManagerAll::popUpEndGame, nullptr);
    CallCPlus::unblockGameOver();
}

TEST_F(HostEntryPoints, AScreenshotThatCannotBeTakenOrHandedOverGivesTheButtonsBackAtOnce)
{
    struct Case
    {
        const char* name;
        bool captureFails;
        bool hostShares;
    };
    const Case cases[] = {
        {"the picture cannot be written", true, true},
        {"the host has no share", false, false},
    };
    const std::string picture =
        engine::FileUtils::getInstance()->getWritablePath() + ScreenShotShare::kScreenShotFile;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene()->handlEventRestartGame(nullptr);
        stepSeconds(1.0f);
        PopupEndGame* popup = endTheGame();
        ASSERT_NE(popup, nullptr);
        std::filesystem::remove_all(picture);
        if (c.captureFails) {
            std::filesystem::create_directory(picture); // a folder where the file must go
        }
        if (!c.hostShares) {
            _host->setMissing("shareFB");
        }
        _host->clear();
        popup->onBtnScreenShot(nullptr);
        stepFrames(2); // the scene hands its picture to the host after the next frame
        EXPECT_EQ(_host->callsTo("shareFB").size(), c.captureFails ? 0u : 1u);
        EXPECT_TRUE(popup->getButtonMenu()->isEnabled()) << "long before the share wait ends";
        std::filesystem::remove_all(picture);
        PopupManager::getInstance()->cancelAll(false);
        stepFrames(1);
    }
}

TEST_F(HostEntryPoints, TheSaveRequestKeepsAFinishedGameDiscarded)
{
    offer({{BlockType::Single}});
    occupy({{4, 4}});
    EXPECT_TRUE(CallCPlus::saveDataGameOnLocal());
    ASSERT_TRUE(DataGameStorage::getInstance()->loadDataTileUpFromFile());
    ASSERT_NE(endTheGame(), nullptr);
    EXPECT_FALSE(DataGameStorage::getInstance()->loadDataTileUpFromFile()); // the popup discarded it
    EXPECT_TRUE(CallCPlus::saveDataGameOnLocal());
    EXPECT_FALSE(DataGameStorage::getInstance()->loadDataTileUpFromFile());
    EXPECT_FALSE(DataGameStorage::getInstance()->loadDataBlockUIFromFile());
}

TEST_F(HostEntryPoints, TheBannerRaisesTheSnowsGroundTo220)
{
    SnowFlake::gloGroundFlor = 0;
    CallCPlus::bannerRecieved();
    EXPECT_EQ(SnowFlake::gloGroundFlor, 220);
}

} // namespace
