// A whole session through real touches on a headless director, started as the desktop starts
// the game (the application's launch, the desktop host): menu, play, drops until nothing fits,
// the end-game popup, a continue after the host's rewarded video, the next game over, replay,
// pause with a change of mode, resume, pause again, home, back to the same game, and a game over
// left for the menu.
#include "AutoPlayer.h"
#include "DesktopLauncher.h"

#include "app/CallCPlus.h"
#include "app/GameApplication.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "menu/SceneMenu.h"
#include "platform/DesktopHostBridge.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupManager.h"
#include "popups/PopupMenuHelper.h"
#include "popups/PopupPause.h"
#include "popups/Toast.h"
#include "shell/LayerSnowFlake.h"
#include "shell/ManagerAll.h"
#include "shell/SceneInterface.h"
#include "storage/DataBlockUI.h"
#include "storage/Setting.h"
#include "support/EngineFixture.h"
#include "support/GameScreen.h"
#include "support/TempDataDir.h"
#include "support/TempHome.h"

#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/net/TaskPool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {

using engine::Vec2;
using namespace engine::test;

void stepSeconds(float seconds)
{
    stepFrames(static_cast<int>(std::ceil(seconds / kFrameDt)));
}

SceneInterface* layerOnShow()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running == nullptr
               ? nullptr
               : dynamic_cast<SceneInterface*>(running->getChildByTag(SceneInterface::kMainLayerTag));
}

void tapButton(const engine::Node* button)
{
    ASSERT_NE(button, nullptr);
    tap(button->convertToWorldSpace(
        Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
}

// What the desktop launcher sets up before it makes the application: the headless director,
// the build's resources and its host.
void prepareLaunch()
{
    setUpHeadlessDirector();
    engine::FileUtils::getInstance()->setResourceRoot(VEXEL_TEST_RESOURCE_DIR);
    platform::setHostBridge(DesktopLauncher::makeHostBridge());
}

// Launches with seed 3 and, on the menu that a start without a saved game opens, presses play:
// the game scene on show, or nullptr (a failure) when either screen is missing.
SceneVexel* launchAndPlay(GameApplication& application)
{
    application.setSeed(3);
    if (!application.applicationDidFinishLaunching()) {
        ADD_FAILURE() << "the launch failed";
        return nullptr;
    }
    stepSeconds(1.0f);
    auto* menu = dynamic_cast<SceneMenu*>(layerOnShow());
    if (menu == nullptr) {
        ADD_FAILURE() << "the launch did not open on the menu";
        return nullptr;
    }
    tapButton(menu->getPlayButton());
    stepSeconds(1.5f);
    auto* game = dynamic_cast<SceneVexel*>(layerOnShow());
    EXPECT_NE(game, nullptr) << "play did not lead to the game scene";
    return game;
}

int countOf(const std::string& effect)
{
    const std::vector<std::string> played = engine::AudioEngine::getInstance()->recording()->playedEffects();
    return static_cast<int>(std::count(played.begin(), played.end(), effect));
}

// Picks the block at its slot and drags it, as a finger would, until its first tile lies on
// `anchor`, then lets go.
void dragOnto(SceneVexel* game, const BlockUI* block, const BoardCell& anchor)
{
    const Vec2 start = game->getTray()->convertToWorldSpace(block->getMyInitDraggingPos());
    const Vec2 end = AutoPlayer::fingerFor(game, block, anchor);
    touchBegan(start);
    for (int i = 1; i <= 4; ++i) {
        stepFrames(1);
        touchMoved(start + (end - start) * (static_cast<float>(i) / 4.0f));
    }
    stepSeconds(0.2f);
    touchEnded(end);
}

// Drags blocks into place, preferring placements that complete no line, until nothing fits or
// `most` drops are made.
int dropUntilGameOver(SceneVexel* game, int most = 400)
{
    int drops = 0;
    for (int guard = 0; guard < most && !SceneVexel::isGameOver; ++guard) {
        stepSeconds(1.0f); // the deal flies in, a wave runs out
        if (SceneVexel::isGameOver) {
            break;
        }
        const BoardGrid& grid = game->getBoard()->getGrid();
        const BlockUI* chosen = nullptr;
        BoardCell anchor{};
        bool clears = true;
        for (const BlockUI* block : game->getTray()->getBlockList()) {
            for (int i = 0; i < BoardGrid::kCellCount && (chosen == nullptr || clears); ++i) {
                const auto cells = ShapeTable::cellsCovered(block->getBlockType(), block->getRotation(),
                                                            BoardGrid::cellOf(i));
                if (cells.empty() || !std::all_of(cells.begin(), cells.end(),
                                                  [&](const BoardCell& c) { return grid.isFree(c); })) {
                    continue;
                }
                BoardGrid after = grid;
                for (const BoardCell& c : cells) {
                    after.setFree(BoardGrid::indexOf(c), false);
                }
                const bool lines = std::any_of(cells.begin(), cells.end(), [&](const BoardCell& c) {
                    return after.isRowFull(c.y) || after.isColumnFull(c.x);
                });
                if (chosen == nullptr || (clears && !lines)) {
                    chosen = block;
                    anchor = BoardGrid::cellOf(i);
                    clears = lines;
                }
            }
        }
        if (chosen == nullptr) {
            ADD_FAILURE() << "nothing fits, yet the game is not over";
            break;
        }
        dragOnto(game, chosen, anchor);
        ++drops;
    }
    return drops;
}

TEST(FullGame, MenuPlayGameOverContinueReplayPauseModeHomeAndBack)
{
    TempDataDir data;
    TempHome home(data);
    prepareLaunch();
    GameApplication application;
    // No saved game: the menu, whose play button leads to a fresh game.
    SceneVexel* game = launchAndPlay(application);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(ManagerAll::sceneVexel, game);
    // The desktop has no banner: its dark backdrop never shows over the tray.
    stepSeconds(5.0f);
    EXPECT_FALSE(game->getBottomStrip()->isVisible());

    // Drops until nothing fits: the end-game popup 0.01 s later, with the end sound, and the
    // continue offer (the host has a video).
    EXPECT_GT(dropUntilGameOver(game), 5);
    ASSERT_TRUE(SceneVexel::isGameOver);
    EXPECT_FALSE(game->getBottomStrip()->isVisible());
    stepSeconds(0.3f);
    auto* end = currentPopup<PopupEndGame>();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(countOf("Sounds/end_game.mp3"), 1);
    ASSERT_TRUE(end->isContinueOffered());
    const int tilesAtTheEnd = game->getBoard()->getCountTileListInBoard();
    const int scoreAtTheEnd = game->getScoreUI()->getScore();

    // The screenshot: the desktop host keeps the picture in the pictures folder and says where
    // at the bottom of the screen; its "share sheet" closes at once, so the buttons are back
    // long before the share wait would end.
    tapButton(end->getScreenShotButton());
    EXPECT_FALSE(end->getButtonMenu()->isEnabled());
    stepSeconds(0.2f);
    engine::TaskPool::getInstance()->waitIdle(); // the copy, on a worker
    stepFrames(1);
    EXPECT_TRUE(end->getButtonMenu()->isEnabled());
    const std::vector<std::string> pictures = namesIn(home.path() + "/Pictures");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].rfind("Vexel ", 0), 0u) << pictures[0];
    ASSERT_NE(Toast::current(), nullptr);
    EXPECT_EQ(Toast::current()->getLabel()->getString(), "Picture saved in ~/Pictures\n" + pictures[0]);

    // Continue: the host's video plays for 2 s behind the loading panel, then half the tiles go
    // and a new set comes.
    tapButton(end->getWatchVideoButton());
    stepSeconds(1.0f);
    ASSERT_NE(end->getLoadingPanel(), nullptr);
    EXPECT_TRUE(end->getLoadingPanel()->isVisible());
    EXPECT_TRUE(SceneVexel::isGameOver);
    stepSeconds(1.5f);
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    EXPECT_EQ(game->getBoard()->getCountTileListInBoard(), tilesAtTheEnd - tilesAtTheEnd / 2);
    EXPECT_EQ(game->getScoreUI()->getScore(), scoreAtTheEnd);
    EXPECT_EQ(game->getTray()->getBlockList().size(), 3u);

    // The next game over; replay starts afresh.
    dropUntilGameOver(game);
    ASSERT_TRUE(SceneVexel::isGameOver);
    stepSeconds(0.3f);
    end = currentPopup<PopupEndGame>();
    ASSERT_NE(end, nullptr);
    DesktopLauncher::onBackKey(); // the end-game popup stays: the game cannot go on without it
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), end);
    tapButton(end->getReplayButton());
    stepSeconds(1.0f);
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    EXPECT_EQ(game->getBoard()->getCountTileListInBoard(), 0);
    EXPECT_EQ(game->getScoreUI()->getScore(), 0);

    // A drop, then pause: the mode button switches to night at once, resume closes the popup.
    ASSERT_EQ(dropUntilGameOver(game, 1), 1);
    stepSeconds(0.5f);
    const int score = game->getScoreUI()->getScore();
    tapButton(game->getPauseButton());
    stepSeconds(0.3f);
    auto* pause = currentPopup<PopupPause>();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(game->getSnowLayer()->isVisible());
    tapButton(pause->getModeButton());
    EXPECT_TRUE(Setting::getInstance()->isNightMode());
    EXPECT_EQ(game->getBackgroundLayer()->getColor(), engine::Color3B(15, 15, 15));
    tapButton(pause->getResumeButton());
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
    EXPECT_EQ(game->getSnowLayer()->isVisible(), Setting::getInstance()->isSnowOn());

    // Escape pauses, and closes the pause popup as its resume button does.
    DesktopLauncher::onBackKey();
    stepSeconds(0.3f);
    ASSERT_NE(currentPopup<PopupPause>(), nullptr);
    DesktopLauncher::onBackKey();
    stepSeconds(0.3f);
    EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);

    // Pause again and home: the menu, at night; play brings back the same game.
    tapButton(game->getPauseButton());
    stepSeconds(0.3f);
    pause = currentPopup<PopupPause>();
    ASSERT_NE(pause, nullptr);
    tapButton(pause->getHomeButton());
    stepSeconds(1.5f);
    auto* menu = dynamic_cast<SceneMenu*>(layerOnShow());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLayerBackground()->getColor(), engine::Color3B(15, 15, 15));
    // Left for the menu during a game: a launch now would open on the game and restore it.
    EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDGame);
    tapButton(menu->getPlayButton());
    stepSeconds(1.5f);
    EXPECT_EQ(layerOnShow(), game);
    EXPECT_EQ(game->getScoreUI()->getScore(), score);
    EXPECT_FALSE(SceneVexel::isGameOver);

    // A game over left for the menu: a launch now would open on the menu with a fresh game, and
    // play from the menu starts one.
    dropUntilGameOver(game);
    ASSERT_TRUE(SceneVexel::isGameOver);
    stepSeconds(0.3f);
    end = currentPopup<PopupEndGame>();
    ASSERT_NE(end, nullptr);
    tapButton(end->getHomeButton());
    stepSeconds(1.5f);
    menu = dynamic_cast<SceneMenu*>(layerOnShow());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDMenu);
    tapButton(menu->getPlayButton());
    stepSeconds(1.5f);
    EXPECT_EQ(layerOnShow(), game);
    EXPECT_FALSE(SceneVexel::isGameOver);
    EXPECT_EQ(game->getScoreUI()->getScore(), 0);
    EXPECT_EQ(game->getBoard()->getCountTileListInBoard(), 0);
}

// The last move of a game, launched as the desktop launches it, with the game paused while the
// move's wave runs out; `then` runs `paused` seconds after the pause, with the pause popup open.
void lastMoveThenPause(float paused, const std::function<void(SceneVexel* game, PopupPause* pause)>& then)
{
    {
        TempDataDir data;
        prepareLaunch();
        GameApplication application;
        SceneVexel* game = launchAndPlay(application);
        ASSERT_NE(game, nullptr);

        // Every cell taken but (9, 0); on offer a Single and two Square3. The Single completes
        // row 0 and column 9, and once they have vanished no 3 by 3 square is free.
        BoardUI* board = game->getBoard();
        for (int i = 0; i < BoardGrid::kCellCount; ++i) {
            const BoardCell cell = BoardGrid::cellOf(i);
            if (cell.x != 9 || cell.y != 0) {
                board->ve1TileTaiViTri(i, Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)),
                                       TileType::Green);
                board->setAvailableAtIndex(i, false);
            }
        }
        std::vector<std::unique_ptr<DataBlockUI>> records;
        std::vector<DataBlockUI*> view;
        const BlockType offer[] = {BlockType::Single, BlockType::Square3, BlockType::Square3};
        for (int slot = 0; slot < 3; ++slot) {
            const Vec2 at = ThreeBlockUI::slotPosition(slot);
            records.push_back(std::make_unique<DataBlockUI>(static_cast<int32_t>(offer[slot]),
                                                            static_cast<int32_t>(TileType::Blue), 0, at.x,
                                                            at.y, 0.0f));
            view.push_back(records.back().get());
        }
        game->getTray()->loadkStateAllBlocks(view);

        dragOnto(game, game->getTray()->getBlockList().at(0), {9, 0});
        stepFrames(1);
        ASSERT_TRUE(game->isClearing());
        ASSERT_FALSE(SceneVexel::isGameOver);

        tapButton(game->getPauseButton());
        stepSeconds(paused);
        auto* pause = currentPopup<PopupPause>();
        ASSERT_NE(pause, nullptr);
        then(game, pause);
    }
}

// Home from the pause popup: the end of the game must not open over the menu, and play then
// starts afresh.
void homeThenPlay(SceneVexel* game, PopupPause* pause)
{
    {
        tapButton(pause->getHomeButton());
        stepSeconds(1.5f);
        ASSERT_NE(dynamic_cast<SceneMenu*>(layerOnShow()), nullptr);
        EXPECT_TRUE(SceneVexel::isGameOver);
        stepSeconds(1.0f);
        EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr) << "nothing over the menu";
        EXPECT_TRUE(PopupManager::getInstance()->getQueue().empty());
        EXPECT_EQ(PopupEndGame::getLivePopup(), nullptr);
        EXPECT_EQ(GameApplication::chooseFirstScene(), SceneIDMenu) << "the finished game is not kept";

        // Play: the finished game gives way to a new one, with nothing left of the old end.
        auto* menu = dynamic_cast<SceneMenu*>(layerOnShow());
        tapButton(menu->getPlayButton());
        stepSeconds(1.5f);
        EXPECT_EQ(layerOnShow(), game);
        EXPECT_FALSE(SceneVexel::isGameOver);
        EXPECT_EQ(game->getScoreUI()->getScore(), 0);
        EXPECT_EQ(game->getBoard()->getCountTileListInBoard(), 0);
        EXPECT_EQ(game->getTray()->getBlockList().size(), 3u);
        stepSeconds(1.0f);
        EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr);
        EXPECT_FALSE(SceneVexel::isGameOver);
    }
}

TEST(FullGame, AGameEndingBehindThePausePopupIsNotShownOverTheMenu)
{
    lastMoveThenPause(1.0f, homeThenPlay); // the wave has long ended when home is pressed
}

TEST(FullGame, AGameEndingWhileTheGameFadesOutForTheMenuIsNotShownOverIt)
{
    lastMoveThenPause(0.2f, homeThenPlay); // the wave ends during the fade
}

TEST(FullGame, AGameEndingBehindThePausePopupGivesWayToAReplayFromIt)
{
    lastMoveThenPause(1.0f, [](SceneVexel* game, PopupPause* pause) {
        ASSERT_TRUE(SceneVexel::isGameOver);
        ASSERT_NE(PopupEndGame::getLivePopup(), nullptr) << "waiting behind the pause popup";
        tapButton(pause->getReplayButton());
        stepSeconds(1.5f);
        EXPECT_EQ(PopupManager::getInstance()->getCurrentPopup(), nullptr) << "nothing over the new game";
        EXPECT_TRUE(PopupManager::getInstance()->getQueue().empty());
        EXPECT_EQ(PopupEndGame::getLivePopup(), nullptr);
        EXPECT_FALSE(SceneVexel::isGameOver);
        EXPECT_EQ(game->getBoard()->getCountTileListInBoard(), 0);
        EXPECT_EQ(game->getScoreUI()->getScore(), 0);
    });
}

} // namespace
