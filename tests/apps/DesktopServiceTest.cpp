// The desktop's game service as a player meets it: the menu's leaderboard and achievement
// buttons open the game's own popups through the desktop host, which close by their button and
// by Escape; rate says on screen that the desktop has no store; and each finished game of the
// real game scene has one entry with its final score, a continued game keeping its entry and a
// game given up through replay getting one.
#include "DesktopLauncher.h"
#include "FinishedGames.h"
#include "GameSceneFixture.h"

#include "app/CallCPlus.h"
#include "app/GameApplication.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "menu/SceneMenu.h"
#include "platform/DesktopHostBridge.h"
#include "platform/LocalGameService.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupAchievements.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupManager.h"
#include "popups/PopupMenuHelper.h"
#include "popups/Toast.h"
#include "shell/SceneInterface.h"
#include "support/EngineFixture.h"
#include "support/GameScreen.h"
#include "support/TempDataDir.h"
#include "support/TempHome.h"

#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace engine::test;

void stepSeconds(float seconds)
{
    stepFrames(static_cast<int>(std::ceil(seconds / kFrameDt)) + 1);
}

void tapButton(const engine::Node* button)
{
    ASSERT_NE(button, nullptr);
    tap(button->convertToWorldSpace(
        engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
}

template <typename Popup> Popup* currentPopup()
{
    return dynamic_cast<Popup*>(PopupManager::getInstance()->getCurrentPopup());
}

// Launched as the desktop launches the game, onto the menu, with a service that already holds
// two finished games and a reached achievement.
class DesktopServiceMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpHeadlessDirector();
        engine::FileUtils::getInstance()->setResourceRoot(VEXEL_TEST_RESOURCE_DIR);
        _service = std::make_shared<platform::LocalGameService>();
        _service->recordFinishedGame(_service->newGameNumber(), 1200, 1798898602);
        _service->recordFinishedGame(_service->newGameNumber(), 300, 1798898702);
        _service->reportAchievement("achievement_nice_player", 1.2f);
        platform::setHostBridge(DesktopLauncher::makeHostBridge(_service));
        ASSERT_TRUE(_application.applicationDidFinishLaunching());
        stepSeconds(1.0f);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        _menu = dynamic_cast<SceneMenu*>(running->getChildByTag(SceneInterface::kMainLayerTag));
        ASSERT_NE(_menu, nullptr);
    }

    TempDataDir _data;
    TempHome _home{_data};
    std::shared_ptr<platform::LocalGameService> _service;
    GameApplication _application;
    SceneMenu* _menu = nullptr;
};

TEST_F(DesktopServiceMenuTest, TheLeaderboardAndAchievementButtonsOpenPopupsThatCloseByButtonAndByEscape)
{
    tapButton(_menu->getLeaderboardButton());
    stepSeconds(0.3f);
    auto* leaderboard = currentPopup<PopupLeaderboard>();
    ASSERT_NE(leaderboard, nullptr) << "the host's leaderboard is the game's own popup";
    ASSERT_EQ(leaderboard->getRows().size(), 2u);
    EXPECT_EQ(leaderboard->getRows()[0].score->getString(), "1,200");
    EXPECT_TRUE(leaderboard->getRows()[0].best);
    tapButton(_menu->getAchievementButton()); // under the popup: nothing reaches the menu
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), leaderboard);
    EXPECT_TRUE(PopupManager::getInstance()->getQueue().empty());
    DesktopLauncher::onBackKey();
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr) << "Escape closed it";

    tapButton(_menu->getAchievementButton());
    stepSeconds(0.3f);
    auto* achievements = currentPopup<PopupAchievements>();
    ASSERT_NE(achievements, nullptr);
    ASSERT_FALSE(achievements->getRows().empty());
    EXPECT_EQ(achievements->getRows()[0].name->getString(), "Nice Player");
    EXPECT_TRUE(achievements->getRows()[0].done);
    tapButton(achievements->getCloseButton());
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr) << "its own button closed it";

    // With nothing open, Escape on the menu opens nothing.
    DesktopLauncher::onBackKey();
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
}

TEST_F(DesktopServiceMenuTest, RateSaysForTwoSecondsThatTheDesktopHasNoStore)
{
    tapButton(_menu->getReviewButton());
    stepSeconds(0.2f);
    ASSERT_NE(Toast::current(), nullptr);
    EXPECT_EQ(Toast::current()->getLabel()->getString(), platform::DesktopHostBridge::kNoStoreNotice);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr) << "a toast, not a popup";
    stepSeconds(1.7f);
    EXPECT_NE(Toast::current(), nullptr);
    stepSeconds(0.2f);
    EXPECT_EQ(Toast::current(), nullptr);
}

// The real game scene, watched by the record of finished games as the launcher watches it,
// with the desktop host's rewarded video for the continue.
class FinishedGamesTest : public gameplay_test::GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        ASSERT_TRUE(loadGeneratedAtlas());
        ASSERT_TRUE(PopupManager::getInstance()->init());
        platform::setHostBridge(DesktopLauncher::makeHostBridge(_service));
        ASSERT_NE(makeScene(), nullptr);
        scene()->setPlayObserver(&_finished);
    }
    void TearDown() override { scene()->setPlayObserver(nullptr); }

    // One Single dropped on a free corner: one point.
    void dropASingle(const BoardCell& cell)
    {
        offer({{BlockType::Single}, {BlockType::Single}, {BlockType::Single}});
        drag(offered(0), cell);
        stepSeconds(0.5f);
    }
    // Fills the board but for one cell, with only a Square3 on offer: the game ends.
    void endTheGame()
    {
        offer({{BlockType::Square3}});
        std::vector<BoardCell> cells;
        for (int i = 1; i < BoardGrid::kCellCount; ++i) {
            cells.push_back(BoardGrid::cellOf(i));
        }
        occupy(cells);
        scene()->delayShowPopupEndGame();
        stepSeconds(0.3f);
    }
    std::vector<platform::FinishedGame> games() { return _service->records().topScores; }

    TempHome _home{_data};
    std::shared_ptr<platform::LocalGameService> _service = std::make_shared<platform::LocalGameService>();
    int64_t _now = 1000;
    FinishedGames _finished{*_service, [this] { return _now; }};
};

TEST_F(FinishedGamesTest, EachGameHasOneEntryWithItsFinalScore)
{
    dropASingle(BoardGrid::cellOf(0));
    dropASingle(BoardGrid::cellOf(1));
    const int score = scene()->getScoreUI()->getScore();
    ASSERT_GT(score, 0);
    endTheGame();
    ASSERT_EQ(games().size(), 1u) << "the game ends: its entry is there at once";
    EXPECT_EQ(games()[0].score, score);
    EXPECT_EQ(games()[0].finishedAt, 1000);

    // The continue takes the same game on; it ends again with more points, at a later time.
    _now = 2000;
    CallCPlus::rewardForUser();
    stepSeconds(1.0f);
    ASSERT_FALSE(SceneVexel::isGameOver);
    for (int i = 0; i < BoardGrid::kCellCount; ++i) {
        if (board()->isAvailableAtIndex(i)) {
            dropASingle(BoardGrid::cellOf(i));
            break;
        }
    }
    const int raised = scene()->getScoreUI()->getScore();
    ASSERT_GT(raised, score);
    endTheGame();
    ASSERT_EQ(games().size(), 1u) << "one game, one entry";
    EXPECT_EQ(games()[0].score, raised);
    EXPECT_EQ(games()[0].finishedAt, 2000);

    // Replay from the end-game popup: a new game, which the player gives up with a replay from
    // the pause popup after one drop; that is its end too.
    ASSERT_NE(PopupEndGame::getLivePopup(), nullptr);
    tapButton(PopupEndGame::getLivePopup()->getReplayButton());
    stepSeconds(1.0f);
    ASSERT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    ASSERT_EQ(games().size(), 1u) << "a restart after a game over adds nothing";
    _now = 3000;
    dropASingle(BoardGrid::cellOf(0));
    scene()->handlEventRestartGame(nullptr);
    stepSeconds(1.0f);
    ASSERT_EQ(games().size(), 2u);
    EXPECT_EQ(games()[1].score, 1);
    EXPECT_EQ(games()[1].finishedAt, 3000);
    EXPECT_NE(games()[0].game, games()[1].game);

    // A new game given up before its first drop has no points and no entry.
    scene()->handlEventRestartGame(nullptr);
    stepSeconds(1.0f);
    EXPECT_EQ(games().size(), 2u);
    EXPECT_EQ(_service->bestScore(), raised);
}

TEST_F(FinishedGamesTest, TheEndGameCameraPutsThePictureInThePicturesFolderAndSaysWhere)
{
    endTheGame();
    PopupEndGame* popup = PopupEndGame::getLivePopup();
    ASSERT_NE(popup, nullptr);
    tapButton(popup->getScreenShotButton());
    stepFrames(2); // the scene shares its screenshot after the next frame
    engine::TaskPool::getInstance()->waitIdle();
    stepFrames(1);
    const std::vector<std::string> pictures = namesIn(_home.path() + "/Pictures");
    ASSERT_EQ(pictures.size(), 1u);
    ASSERT_NE(Toast::current(), nullptr);
    EXPECT_EQ(Toast::current()->getLabel()->getString(), "Picture saved in ~/Pictures\n" + pictures[0]);
    EXPECT_TRUE(popup->getButtonMenu()->isEnabled()) << "the share sheet closed";
    stepSeconds(Toast::kShowSeconds);
    EXPECT_EQ(Toast::current(), nullptr);
}

} // namespace
