#include "gameplay/GameEnding.h"

#include "gameplay/BannerAndSnow.h"
#include "gameplay/BlockPlacement.h"
#include "gameplay/BoardUI.h"
#include "gameplay/ClearingWave.h"
#include "gameplay/ContinueRun.h"
#include "gameplay/GameSave.h"
#include "gameplay/PlayReport.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "gameplay/TrayDeal.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "services/AdmobUtility.h"
#include "shell/SoundHelper.h"
#include "storage/GameData.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include "engine/base/HeapRelease.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Action.h"

#include <cinttypes>

namespace {

constexpr const char* kTag = "game";
constexpr const char* kSoundEndGame = "Sounds/end_game.mp3";
const engine::Size kPopupSize{975.0f, 975.0f};

// Takes every waiting popup of kind T out of the queue; the count of those dropped.
template <typename T> int dropWaitingPopups()
{
    PopupManager* manager = PopupManager::getInstance();
    const std::vector<PopupInterface*> waiting = manager->getQueue();
    int dropped = 0;
    for (PopupInterface* popup : waiting) {
        if (dynamic_cast<T*>(popup) != nullptr) {
            manager->closePopup(popup);
            ++dropped;
        }
    }
    return dropped;
}

// Marks the tiles' cells free, then takes the tiles off the board at once, without animation.
// The list is a copy: taking a tile off the board changes the board's own.
std::vector<BoardCell> freeTiles(BoardUI& board, std::vector<TileUI*> tiles)
{
    std::vector<BoardCell> freed;
    for (TileUI* tile : tiles) {
        const BoardCell cell = tile->getCellInBoard();
        board.setAvailableAtIndex(BoardGrid::indexOf(cell), true);
        freed.push_back(cell);
    }
    for (TileUI* tile : tiles) {
        tile->stopAllActions();
        board.removeTileFormBoard(tile);
    }
    return freed;
}

} // namespace

void GameEnding::endGame()
{
    _parts.cover.setBottomStripShown(false);
    _parts.cover.showSnow(false);
    _gameOver = true;
    engine::log::info(kTag, "hhh game over: no block on offer fits the board, score %i",
                      _parts.score.getScore());
    _parts.report.gameOver();
    engine::Action* show = engine::Sequence::create(
        {engine::DelayTime::create(kEndGameDelay), engine::CallFunc::create([this] { showPopupEndGame(); })});
    show->setTag(kEndGameActionTag);
    _parts.scene.runAction(show);
    AdmobUtility* ads = AdmobUtility::getInstance();
    if (Setting::getInstance()->getKeepHideBanana()) {
        ads->hideAdmobBaner();
        return;
    }
    const bool bannerBack = ads->checkToUnbeAdmob();
    _parts.cover.setTopStripShown(bannerBack);
    if (bannerBack) {
        ads->moveBannerToTop();
        ads->showAdmobBaner();
    } else {
        ads->hideAdmobBaner();
    }
}

void GameEnding::showPopupEndGame()
{
    if (_leaving) {
        // Over while the scene fades out for the menu: discarded as the way to the menu discards
        // a finished game, and restarted when the scene is requested again.
        engine::log::info(kTag, "hhh the game ended while leaving for the menu: no end-game popup");
        GameSave::discard();
        return;
    }
    // What the finished game freed stays resident in the heap unless it is handed back; over
    // the games of a long session it would only pile up.
    const int64_t before = engine::heap::residentKiB();
    if (engine::heap::releaseFreePages()) {
        engine::log::debug(kTag, "game over: %" PRId64 " KiB of freed heap returned to the system",
                           before - engine::heap::residentKiB());
    }
    if (PopupEndGame* popup = PopupEndGame::create(kPopupSize)) {
        PopupManager::getInstance()->showPopup(popup, PopupPriorityQueue);
    } else {
        // Without the panel the finished game must still not come back at the next launch.
        engine::log::error(kTag, "could not make the end-game popup");
        GameSave::discard();
    }
    SoundHelper::playEffect(kSoundEndGame);
}

void GameEnding::continueGame()
{
    _parts.wave.forget();
    freeTileToContinue();
    _parts.deal.dealNewSet();
    if (!_parts.placement.isPlayNext(false)) {
        endGame();
    }
    _parts.deal.flyInIfWhole();
}

void GameEnding::freeTileToContinue()
{
    _gameOver = false;
    const std::vector<TileUI*>& tiles = _parts.board.getTileListInBoard();
    const int count = static_cast<int>(tiles.size());
    const ArrivalRun run = ContinueRun::choose(count, engine::random::nextC());
    const std::vector<BoardCell> freed = freeTiles(
        _parts.board, std::vector<TileUI*>(tiles.begin() + run.first, tiles.begin() + run.first + run.count));
    engine::log::info(kTag, "hhh continue: %i of %i tiles freed from arrival %i", run.count, count,
                      run.first);
    SoundHelper::playBackground();

    _parts.cover.setBottomStripShown(true);
    // The banner goes back to the bottom: its backdrop at the top, shown at the end of the game,
    // would otherwise stay over the buttons.
    _parts.cover.setTopStripShown(false);
    AdmobUtility* ads = AdmobUtility::getInstance();
    ads->showAdmobBaner();
    ads->sendNewRequestBannerAdmob();
    ads->moveBannerToBottom();
    Setting* setting = Setting::getInstance();
    if (setting->getShowSnowAfterContinue()) {
        _parts.cover.showSnow(setting->isSnowOn());
    }
    _parts.report.continued(freed);
}

void GameEnding::freeAllTile()
{
    freeTiles(_parts.board, _parts.board.getTileListInBoard());
    SoundHelper::playBackground();
}

void GameEnding::restart()
{
    // The end of the game being replaced must not open over the new one (a replay from the pause
    // popup while the end-game popup waits behind it).
    _parts.scene.stopAllActionsByTag(kEndGameActionTag);
    if (dropWaitingPopups<PopupEndGame>() > 0) {
        engine::log::info(kTag, "hhh restart: the end-game popup that was waiting is dropped");
    }
    allowContinuesAgain();
    _parts.wave.forget();
    _parts.cover.setTopStripShown(false);
    _parts.cover.setBottomStripShown(true);
    _parts.cover.selfShowSnow();
    // Still over at this point, so the banner stays down when a finished game restarts; a
    // restart during play shows it.
    AdmobUtility::getInstance()->showAdmobBaner();
    freeAllTile();
    _parts.report.restarted();
    _parts.deal.dealNewSet();
    _parts.deal.flyIn();
    _parts.score.autoUpdateHighScore();
    _parts.score.setScore(0);
    _parts.score.updateScore(0);
    // A score of 0 is no game to restore, whatever board the files hold: it may reach the disk
    // before the new game's first save.
    GameData::getInstance()->getUserData()->saveCurrentScore();
    _gameOver = false;
}

void GameEnding::allowContinuesAgain()
{
    AdmobUtility::getInstance()->setCountRewardedVideoShown(0);
}

void GameEnding::checkRestartGameIfGameOver()
{
    if (_gameOver) {
        restart();
    }
    _parts.cover.resetSnow();
    _parts.cover.selfShowSnow();
    SoundHelper::playBackground();
}

void GameEnding::leave()
{
    // The popup manager draws above every scene: a popup this scene queued (the end of a game
    // whose last wave ran out behind the pause popup) would open over the menu and act on a game
    // that is no longer on screen. A game that ends while the scene fades out is not shown
    // either; the scene requested again restarts it, as after any game over.
    _leaving = true;
    _parts.scene.stopAllActionsByTag(kEndGameActionTag);
    const int dropped = dropWaitingPopups<PopupEndGame>() + dropWaitingPopups<PopupPause>();
    if (dropped > 0) {
        engine::log::info(kTag, "hhh leaving for the menu: %i waiting popup(s) of the game dropped", dropped);
    }
}
