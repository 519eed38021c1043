/*
 * Shows the end of a game: the score in a header band, four action tiles, an optional continue for
 * watching a video, and a button for looking past the panel. init builds the base frame, then the
 * content, and registers the popup as the live one so that outside code can end a share wait. The
 * waits for a share and for a reward each have a flag and a timer, and refreshButtons turns the
 * flags into enabled or disabled menus. Home and replay leave through a delayed close and a
 * notification; a reward posts its own and closes.
 */
#include "popups/PopupEndGame.h"

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "popups/EndGameHeader.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupLoadingPanel.h"
#include "popups/PopupMenuHelper.h"
#include "popups/PopupTiles.h"
#include "services/AdmobUtility.h"
#include "services/Utility.h"
#include "shell/SoundHelper.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include "shell/ManagerAll.h"

#include <cinttypes>
#include <cstdio>

namespace {

constexpr const char* kTag = "popup";
constexpr const char* kBannerFrame = "flat_layout.png";
constexpr const char* kTrophyFrame = "white_trophy.png";
// The header is an opaque band from the banner's bottom edge to the top of the screen, so the
// game's own trophy and numbers, which lie around the banner's top edge, do not show through
// it; its text is white on a dark band by day and at night (well over 4.5 : 1).
const engine::Color3B kHeaderDay(38, 56, 105);
const engine::Color3B kHeaderNight(33, 36, 48);
const engine::Color3B kNewBestColour(255, 206, 84);
constexpr float kTrophyScale = 0.75f; // leaves room for a large score and two lines below it
constexpr float kScoreScale = 2.0f;
constexpr float kLineScale = 0.75f;
constexpr int kViewMenuZOrder = 3;
const engine::Size kWatchVideoTileSize(475.0f + 300.0f, 475.0f - 80.0f);

void postAnalytics(const char* event)
{
    events::postSend("End Game", event, event);
}

std::string timeText(int64_t seconds)
{
    // A 64-bit value needs at most 20 characters with its sign, so 32 bytes hold it and the
    // terminator. PRId64 fits the format to the platform's int64_t.
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, seconds);
    return text;
}

} // namespace

PopupEndGame* PopupEndGame::create(const engine::Size& size)
{
    return engine::createAutoreleased(new PopupEndGame(),
                                      [&](PopupEndGame& popup) { return popup.init(size); });
}

PopupEndGame::~PopupEndGame()
{
    // Cleared only if it still points here: when a newer popup has registered itself, the late end
    // of an old one must not wipe that entry.
    if (ManagerAll::popUpEndGame == this) {
        ManagerAll::popUpEndGame = nullptr;
    }
    // The observers capture a bare this, so they have to go before the object does.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    AdmobUtility::getInstance()->showAdmobBaner();
}

bool PopupEndGame::init(const engine::Size& size)
{
    // Has to come first: it creates the popup node and the button menu that the steps of initUI
    // fill.
    if (!PopupDefault::init(size)) {
        return false;
    }
    initUI();
    DataGameStorage::getInstance()->clearLocal();
    // Set as the last step, so a popup whose base init failed is never handed out as the live one.
    ManagerAll::popUpEndGame = this;
    return true;
}

PopupEndGame* PopupEndGame::getLivePopup()
{
    return ManagerAll::popUpEndGame;
}

void PopupEndGame::unblockGameOverOnLivePopup()
{
    // Without a live popup the call does nothing, so callers need not check first.
    if (ManagerAll::popUpEndGame) {
        ManagerAll::popUpEndGame->unblockGameOver();
    }
}

void PopupEndGame::initUI()
{
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    center->addObserver(
        this, [this](engine::Ref* o) { handleWacthVideoSuccess(o); }, events::kWatchVideoSuccess);
    center->addObserver(
        this, [this](engine::Ref* o) { handleWacthVideoFail(o); }, events::kWatchVideoFail);

    initTiles();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    initHeader(visible);
    initContinueOffer();
    initViewButton(visible);
    SoundHelper::stopBackground();
}

void PopupEndGame::initTiles()
{
    using engine::Vec2;
    const float dx = PopupTiles::kTileOffsetX;
    const float dy = PopupTiles::kTileOffsetY;
    // The tiles form a two by two grid round the centre, with home at the top left and mode at the
    // bottom right. The mode frame is picked from the setting as it stands now; later changes go
    // through onBtnMode.
    addTileButtons({
        {Vec2(-dx, dy), engine::Color3B(218, 101, 84), "home_btn.png",
         [this](engine::Ref* sender) { onBtnHome(sender); }, &_btnHome},
        {Vec2(dx, dy), engine::Color3B(151, 218, 86), "replay_btn.png",
         [this](engine::Ref* sender) { onBtnReplay(sender); }, &_btnReplay},
        {Vec2(-dx, -dy), engine::Color3B(253, 197, 62), "screenshot_btn.png",
         [this](engine::Ref* sender) { onBtnScreenShot(sender); }, &_btnScreenShot},
        {Vec2(dx, -dy), engine::Color3B(123, 140, 210),
         PopupTiles::modeFrame(Setting::getInstance()->isNightMode()),
         [this](engine::Ref* sender) { onBtnMode(sender); }, &_btnMode},
    });
}

void PopupEndGame::initHeader(const engine::Size& visible)
{
    engine::Sprite* trophy = engine::Sprite::createWithSpriteFrameName(kTrophyFrame);
    // A missing trophy frame counts as height 0, so the layout can still be worked out without it.
    const float trophyHeight = trophy != nullptr ? trophy->getContentSize().height * kTrophyScale : 0.0f;
    UserData* userData = GameData::getInstance()->getUserData();
    const int score = userData->getScore();
    // Measured against the best the player saw during the game, from before it began.
    if (EndGameHeader::isNewBest(score, userData->getBestBeforeGame())) {
        // Made before the layout, which has to know whether this line exists. If the label cannot
        // be created, the header is laid out as for an ordinary score.
        _newBestLabel = engine::Label::createWithBMFont(kScoreFont, kNewBestText);
    }
    const EndGameHeader header = EndGameHeader::layOut(getContentSize().height, visible.height, trophyHeight,
                                                       _newBestLabel != nullptr);
    _banner = engine::Scale9Sprite::createWithSpriteFrameName(kBannerFrame,
                                                              engine::Rect(10.0f, 10.0f, 90.0f, 90.0f));
    if (_banner != nullptr) {
        // Only the part inside the cap insets stretches, so the corners keep their shape while the
        // band spans the whole visible width.
        _banner->setPreferredSize(engine::Size(visible.width, header.bandHeight));
        _banner->setPosition(0.0f, header.bandCentreY);
        _banner->setCascadeOpacityEnabled(true);
        addChildPopup(_banner);
    }
    if (trophy != nullptr) {
        // Anchored at the middle of its top edge, so trophyTop places that edge and the scaled
        // picture hangs down from it.
        trophy->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
        trophy->setPosition(0.0f, header.trophyTop);
        trophy->setColor(engine::Color3B(255, 255, 255));
        trophy->setScale(kTrophyScale);
        addChildPopup(trophy);
    }
    // The labels go in after the banner and the trophy: children of equal order are drawn in the
    // order they were added, so the text lies on top of the band.
    initHeaderLines(header, score);
    applyHeaderLook(Setting::getInstance()->isNightMode());
}

void PopupEndGame::initHeaderLines(const EndGameHeader& header, int score)
{
    _scoreLabel = engine::Label::createWithBMFont(kScoreFont, Utility::int_to_string(score),
                                                  engine::TextHAlignment::Left);
    if (_scoreLabel != nullptr) {
        _scoreLabel->setPosition(0.0f, header.scoreY);
        _scoreLabel->setScale(kScoreScale);
        addChildPopup(_scoreLabel);
    }
    if (_newBestLabel != nullptr) {
        _newBestLabel->setPosition(0.0f, header.newBestY);
        _newBestLabel->setScale(kLineScale);
        _newBestLabel->setColor(kNewBestColour);
        addChildPopup(_newBestLabel);
    }
    _noMoveLabel = engine::Label::createWithBMFont(kScoreFont, kNoMoveText);
    if (_noMoveLabel != nullptr) {
        _noMoveLabel->setPosition(0.0f, header.noMoveY);
        _noMoveLabel->setScale(kLineScale);
        addChildPopup(_noMoveLabel);
    }
}

void PopupEndGame::initContinueOffer()
{
    // A new reward hour starts when the last one is over and a video is there to be offered.
    AdmobUtility* ads = AdmobUtility::getInstance();
    const bool videoReady = ads->isV4VCVideoReady();
    if (videoReady && !ads->checkTimeCanShowReward()) {
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setIntegerForKey(AdmobUtility::kKeyTimeGotReward, 0);
        store->setStringForKey(AdmobUtility::kKeyTimeCanShowReward, timeText(ads->getTimeTick()));
    }
    // Asked only after the possible restart of the reward hour above, and not at all when no video
    // is ready. The answer is kept, so a video that becomes ready later is not offered by this
    // popup.
    _offerVideo = videoReady && ads->checkIfSatisfiedToShowRewardVideo();
    const engine::Vec2 at(0.0f, kWatchVideoY);
    _watchVideoTile = PopupTiles::makeTile(kWatchVideoTileSize, engine::Color3B(150, 220, 85), at);
    if (_watchVideoTile) {
        // Tile and button are made even without an offer and merely hidden, so the click handler
        // has to test for the offer itself.
        _watchVideoTile->setVisible(_offerVideo);
        addChildPopup(_watchVideoTile);
    }
    _btnWatchVideo = PopupTiles::makeButton(
        "watchvideo_btn.png", [this](engine::Ref* sender) { onBtnWatchVideo(sender); }, at);
    if (_btnWatchVideo) {
        _btnWatchVideo->setVisible(_offerVideo);
        addButtonToMenu(_btnWatchVideo);
    }
}

void PopupEndGame::initViewButton(const engine::Size& visible)
{
    // The view button stays usable and unscaled while the panel is hidden or animated.
    _viewMenu = PopupMenuHelper::create();
    if (_viewMenu) {
        _viewMenu->setPosition(engine::Vec2::ZERO);
        addChild(_viewMenu, kViewMenuZOrder);
        _btnView = MenuItemSpriteEx::createWithSpriteFrameName("view_btn.png", "view_btn.png");
    }
    // The button is created only if the menu was, so this one check also covers the use of
    // _viewMenu below.
    if (_btnView == nullptr) {
        return;
    }
    _btnView->setCallback([this](engine::Ref* sender) { onBtnView(sender); });
    const engine::Size buttonSize = _btnView->getContentSize();
    // Puts the button in the bottom right corner: at 100 by 80 in a visible width of 1000 its
    // centre is (950, 40) on screen, which screenPointIn turns into the menu's own coordinates.
    _btnView->setPosition(PopupTiles::screenPointIn(
        *_viewMenu, engine::Vec2(visible.width - buttonSize.width / 2.0f, buttonSize.height / 2.0f)));
    // The panel is hidden by the hover callback and brought back by the cancel callback, so the
    // player sees the game behind it in between.
    _btnView->setHoverCallback([this] {
        SoundHelper::playEffect(PopupTiles::kClickSound);
        setPanelShown(false);
    });
    _btnView->setCanelCallback([this] {
        SoundHelper::playEffect(PopupTiles::kClickSound);
        setPanelShown(true);
    });
    _viewMenu->addChild(_btnView);
}

void PopupEndGame::setPanelShown(bool shown)
{
    // Hides the two children and not the popup, whose isVisible() stays true; onTouchBegan
    // therefore goes on claiming touches while the panel is out of sight.
    _popupNode->setVisible(shown);
    _layerBlack->setVisible(shown);
}

void PopupEndGame::leaveAfterDelay(const char* event, const char* key, const char* notification)
{
    SoundHelper::playEffect(PopupTiles::kClickSound);
    postAnalytics(event);
    // The sound and the analytics go out at once, the rest after the delay. The lambda copies the
    // notification pointer and not its text, so callers must pass a string that outlives the wait,
    // such as a constant.
    scheduleOnce(
        [this, notification](float) {
            AdmobUtility* ads = AdmobUtility::getInstance();
            // checkToUnbeAdmob is asked only when an ad is loaded.
            if (ads->isAdmobFullLoaded() && ads->checkToUnbeAdmob()) {
                ads->showAdmobFull();
            }
            closePopupAnimation();
            ads->showAdmobBaner();
            ads->sendNewRequestBannerAdmob();
            ads->moveBannerToBottom();
            // Posted while the closing animation has only just started: the popup still exists
            // here, and closePopup() follows kAnimationSeconds later.
            engine::NotificationCenter::getInstance()->postNotification(notification);
        },
        kLeaveDelay, key);
}

void PopupEndGame::onBtnHome(engine::Ref* /*sender*/)
{
    leaveAfterDelay("Go Home", kHomeKey, events::kGoMenu);
}

void PopupEndGame::onBtnReplay(engine::Ref* /*sender*/)
{
    leaveAfterDelay("Replay Game", kReplayKey, events::kReplayGame);
}

void PopupEndGame::onBtnScreenShot(engine::Ref* /*sender*/)
{
    // The share is the host's; the buttons wait until it says it is done, or for so long.
    _waitingForShare = true;
    refreshButtons();
    // A way out if the host stays silent. An answer through unblockGameOverOnLivePopup reaches the
    // same unblockGameOver, which also cancels this timer.
    scheduleOnce(
        [this](float) {
            engine::log::info(kTag,
                              "hhh no word from the host %g s after the screenshot: the buttons are back",
                              static_cast<double>(kShareWaitSeconds));
            unblockGameOver();
        },
        kShareWaitSeconds, kShareWaitKey);
    SoundHelper::playEffect("Sounds/takescreenshot.mp3");
    postAnalytics("Screen Shot");
    // Posted last, with the flag and the timer already set, so an answer that comes during the
    // post finds a wait it can end.
    engine::NotificationCenter::getInstance()->postNotification(events::kScreenShot);
}

void PopupEndGame::onBtnMode(engine::Ref* /*sender*/)
{
    PopupTiles::toggleNightMode(_btnMode);
    // The setting is read again after the toggle, so the header takes the new mode's colour.
    applyHeaderLook(Setting::getInstance()->isNightMode());
}

void PopupEndGame::applyHeaderLook(bool night)
{
    if (_banner != nullptr) {
        _banner->setColor(night ? kHeaderNight : kHeaderDay);
    }
}

void PopupEndGame::onBtnWatchVideo(engine::Ref* /*sender*/)
{
    SoundHelper::playEffect(PopupTiles::kClickSound);
    if (_btnWatchVideo && _btnWatchVideo->isVisible() && _offerVideo) {
        // The wait starts only when the video really began; on a refusal the buttons stay usable
        // and just the offer disappears below.
        if (AdmobUtility::getInstance()->showV4VCVideo()) {
            waitForReward();
        } else {
            engine::log::warn(kTag, "the host cannot play the rewarded video; no continue this time");
        }
    }
    // The offer can be taken once.
    if (_btnWatchVideo) {
        _btnWatchVideo->setVisible(false);
    }
    if (_watchVideoTile) {
        _watchVideoTile->setVisible(false);
    }
}

// Empty because the view button does its work in the hover and cancel callbacks set in
// initViewButton.
void PopupEndGame::onBtnView(engine::Ref* /*sender*/)
{
}

void PopupEndGame::handleWacthVideoSuccess(engine::Ref* /*object*/)
{
    // One continue per popup: a second reward report for the same game over frees nothing more.
    if (_rewardHandled) {
        engine::log::info(kTag, "a second rewarded-video report for this game over is ignored");
        return;
    }
    // Set before the post below, so a report that arrives while observers run is already turned
    // away. _waitingForReward is not asked: a reward that comes after the timeout still earns the
    // continue, as long as the popup lives.
    _rewardHandled = true;
    // Holds a reference until the method returns, because an observer of the notification could
    // release the popup before closePopupAnimation() is called.
    engine::RefPtr<PopupEndGame> keep(this);
    endRewardWait();
    engine::NotificationCenter::getInstance()->postNotification(events::kResetThreeBlock);
    closePopupAnimation();
}

void PopupEndGame::handleWacthVideoFail(engine::Ref* /*object*/)
{
    // The flag only decides the log line; endRewardWait makes its own check, so a failure reported
    // outside a wait changes nothing.
    if (_waitingForReward) {
        engine::log::info(kTag, "the rewarded video failed: no continue this time");
    }
    endRewardWait();
}

void PopupEndGame::waitForReward()
{
    _waitingForReward = true;
    refreshButtons();
    // The panel sits on the popup itself, above the view button, and swallows every touch that
    // the popup's menus would otherwise take.
    _loadingPanel = PopupLoadingPanel::create();
    if (_loadingPanel) {
        addChild(_loadingPanel, kLoadingZOrder);
        _loadingPanel->setPosition(engine::Vec2::ZERO);
        _loadingPanel->openPopupAnimation();
    }
    // Ends the wait when neither success nor failure is reported, which would otherwise leave the
    // panel up and both menus disabled.
    scheduleOnce(
        [this](float) {
            engine::log::info(kTag, "hhh no reward %g s after the video started: the end-game popup is back",
                              static_cast<double>(kRewardWaitSeconds));
            endRewardWait();
        },
        kRewardWaitSeconds, kRewardWaitKey);
}

void PopupEndGame::endRewardWait()
{
    // Success, failure and the timer all end here, so whichever comes second finds the flag
    // cleared and returns.
    if (!_waitingForReward) {
        return;
    }
    _waitingForReward = false;
    unschedule(kRewardWaitKey);
    if (_loadingPanel) {
        _loadingPanel->removeFromParentAndCleanup(true);
        // The removal may free the panel, so the pointer is dropped with it.
        _loadingPanel = nullptr;
    }
    refreshButtons();
}

void PopupEndGame::handleFullAdmobClosed(engine::Ref* /*object*/)
{
}

void PopupEndGame::unblockGameOver()
{
    // Ends the share wait only: if a reward wait is running, refreshButtons keeps the menus
    // disabled. Calling it with no share wait in progress is harmless.
    _waitingForShare = false;
    unschedule(kShareWaitKey);
    refreshButtons();
}

void PopupEndGame::refreshButtons()
{
    // Worked out afresh from both flags, so waits may overlap and the end of one does not cut the
    // other short. A share alone disables the tile buttons but leaves the view button on; a reward
    // wait disables both menus.
    const bool free = !_waitingForShare && !_waitingForReward;
    _buttonMenu->setEnabled(free);
    // The view button keeps working during a share; behind the loading panel it has nothing to show.
    if (_viewMenu) {
        _viewMenu->setEnabled(!_waitingForReward);
    }
}
