// The game-over panel: a header band (opaque, from the banner's bottom edge to the top of the
// screen) with the score under a trophy, "New best!" when the game beat the best score from
// before it, and "No move left"; tiles for home, replay,
// screenshot and day/night mode, a continue offer (watch a rewarded video, then the game goes
// on) when a video is loaded and fewer than two were started in this game, and a view button
// in the bottom-right corner that, while held, hides the panel so the player sees the board.
//
//   // the game scene, when no tray block fits any more:
//   PopupManager::getInstance()->showPopup(PopupEndGame::create(engine::Size(975, 975)),
//                                          PopupPriorityQueue);
//   // (queued behind the pause popup if that is open; building it plays the open sound and
//   // stops the music, so the scene plays no end sound of its own)
//
// Building it discards the saved game in progress (DataGameStorage::clearLocal), also when the
// player then continues, and makes it ManagerAll::popUpEndGame until it is destroyed.
//
// Posted: events::kSend (analytics: home, replay, screenshot), events::kGoMenu / events::kReplayGame
// (0.06 s after home / replay; once per pending key), events::kScreenShot (the popup stays, its
// buttons disabled until unblockGameOver(), for kShareWaitSeconds at most), events::kChangeMode
// with an engine::Bool, and events::kResetThreeBlock when events::kWatchVideoSuccess arrives (then
// the popup closes). While the rewarded video of a continue is on its way, the loading panel
// covers the popup, until the reward, events::kWatchVideoFail or kRewardWaitSeconds.
//
// The host's CallCPlus.unblockGameOver ends in PopupEndGame::unblockGameOverOnLivePopup(),
// which re-enables the live popup's buttons and does nothing when there is none; the game scene
// calls it too when a screenshot cannot be taken or handed to the host.
#pragma once

#include "popups/PopupDefault.h"

namespace engine {
class Scale9Sprite;
class Label;
} // namespace engine
struct EndGameHeader;
class PopupLoadingPanel;

class PopupEndGame : public PopupDefault
{
public:
    static constexpr float kLeaveDelay = 0.06f;
    static constexpr const char* kHomeKey = "PopupEndGameonBtnHome";
    static constexpr const char* kReplayKey = "PopupEndGameonBtnReplay";
    static constexpr const char* kScoreFont = "Font/raleway_55.fnt";
    static constexpr const char* kNoMoveText = "No move left";
    static constexpr const char* kNewBestText = "New best!";
    static constexpr float kWatchVideoY = -700.0f;
    // How long the buttons wait after a screenshot for the host to say that its share sheet has
    // closed. Counted in game time, which stands still while a share sheet has the screen (the
    // game is then in the background), so this only waits out a host that never answers: the
    // desktop, a host without the call, a share that went wrong on the way.
    static constexpr float kShareWaitSeconds = 3.0f;
    static constexpr const char* kShareWaitKey = "PopupEndGameShareWait";
    // How long the loading panel waits for the reward of a continue's video. A phone plays the
    // video with the game in the background (no game time passes), the desktop's stand-in video
    // lasts 2 s; a video closed before its end never sends a reward, and the popup must not stay
    // locked behind the panel for it.
    static constexpr float kRewardWaitSeconds = 5.0f;
    static constexpr const char* kRewardWaitKey = "PopupEndGameRewardWait";
    static constexpr int kLoadingZOrder = 4; // above the view button

    [[nodiscard]] static PopupEndGame* create(const engine::Size& size);
    ~PopupEndGame() override;
    using PopupDefault::init;
    [[nodiscard]] bool init(const engine::Size& size) override;
    void initUI();

    void onBtnHome(engine::Ref* sender);
    void onBtnReplay(engine::Ref* sender);
    void onBtnScreenShot(engine::Ref* sender);
    void onBtnMode(engine::Ref* sender);
    void onBtnWatchVideo(engine::Ref* sender);
    void onBtnView(engine::Ref* sender);

    void handleWacthVideoSuccess(engine::Ref* object);
    void handleWacthVideoFail(engine::Ref* object);
    // Named by the behaviour; nothing in the game calls it.
    void handleFullAdmobClosed(engine::Ref* object);

    // Re-enables the buttons after a screenshot (the share is over, or never started).
    void unblockGameOver();
    // The entry point for CallCPlus.unblockGameOver: the live end-game popup, if any.
    static void unblockGameOverOnLivePopup();
    // The end-game popup alive now, or nullptr (mirrors ManagerAll::popUpEndGame).
    static PopupEndGame* getLivePopup();

    bool isContinueOffered() const { return _offerVideo; }
    MenuItemSpriteEx* getHomeButton() const { return _btnHome; }
    MenuItemSpriteEx* getReplayButton() const { return _btnReplay; }
    MenuItemSpriteEx* getModeButton() const { return _btnMode; }
    MenuItemSpriteEx* getScreenShotButton() const { return _btnScreenShot; }
    MenuItemSpriteEx* getWatchVideoButton() const { return _btnWatchVideo; }
    engine::Scale9Sprite* getWatchVideoTile() const { return _watchVideoTile; }
    MenuItemSpriteEx* getViewButton() const { return _btnView; }
    PopupMenuHelper* getViewMenu() const { return _viewMenu; }
    // The loading panel while a continue's video is awaited, else nullptr.
    PopupLoadingPanel* getLoadingPanel() const { return _loadingPanel; }
    engine::Scale9Sprite* getHeader() const { return _banner; }
    engine::Label* getScoreLabel() const { return _scoreLabel; }
    engine::Label* getNoMoveLabel() const { return _noMoveLabel; }
    // Present only when the game beat the best score from before it.
    engine::Label* getNewBestLabel() const { return _newBestLabel; }

protected:
    PopupEndGame() = default;

private:
    void initTiles();
    void initHeader(const engine::Size& visible);
    void initHeaderLines(const EndGameHeader& header, int score);
    void initContinueOffer();
    void initViewButton(const engine::Size& visible);
    void leaveAfterDelay(const char* event, const char* key, const char* notification);
    void setPanelShown(bool shown);
    // The buttons react only while neither a share nor a continue's video is awaited.
    void refreshButtons();
    void waitForReward();
    void endRewardWait();
    // The header band's colour for day or night.
    void applyHeaderLook(bool night);

    MenuItemSpriteEx* _btnHome = nullptr;
    MenuItemSpriteEx* _btnReplay = nullptr;
    MenuItemSpriteEx* _btnMode = nullptr;
    MenuItemSpriteEx* _btnScreenShot = nullptr;
    engine::Scale9Sprite* _watchVideoTile = nullptr;
    MenuItemSpriteEx* _btnWatchVideo = nullptr;
    MenuItemSpriteEx* _btnView = nullptr;
    PopupMenuHelper* _viewMenu = nullptr;
    PopupLoadingPanel* _loadingPanel = nullptr;
    engine::Scale9Sprite* _banner = nullptr;
    engine::Label* _scoreLabel = nullptr;
    engine::Label* _noMoveLabel = nullptr;
    engine::Label* _newBestLabel = nullptr;
    bool _offerVideo = false;
    bool _rewardHandled = false;
    bool _waitingForShare = false;
    bool _waitingForReward = false;
};
