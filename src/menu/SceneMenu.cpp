/*
 * Builds and drives the home screen. createScene makes the layer, and its init lays out
 * background, trophy, score and buttons once; onEnter then runs at each entry and reads the score
 * and the sound, music and night settings again, since they may have changed while another scene
 * was showing. The button handlers write a setting first and then change the icon or colours to
 * match. Requests to the store, achievements and leaderboard wait kHostCallDelay behind the click
 * sound. initUI must have set the member pointers before onEnter or the banner check runs, as both
 * use the colour layers without a null check.
 */
#include "menu/SceneMenu.h"

#include "popups/MenuEx.h"
#include "popups/MenuItemSpriteEx.h"
#include "services/AdmobUtility.h"
#include "services/LeaderBoard.h"
#include "services/Utility.h"
#include "shell/ResourcesManager.h"
#include "shell/SoundHelper.h"
#include "shell/UIHelper.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <array>

namespace {

constexpr const char* kTag = "menu";
constexpr const char* kFont = "Font/Digitalt.ttf";
constexpr float kFontSize = 150.0f;
constexpr float kTrophyDrop = 400.0f;
constexpr float kTrophyScaleX = 0.95f;
constexpr float kScoreGap = 120.0f;
constexpr engine::Color3B kScoreColor{92, 189, 227};
constexpr const char* kPanelFrame = "btn_layout.png";
// The stretchable middle of the frame: 45 by 45 starting at (60, 60). The border around it keeps
// its size, so the corners look alike on the 960 by 410 panel and on the 310 by 310 ones.
constexpr engine::Rect kPanelInsets{60.0f, 60.0f, 45.0f, 45.0f};
constexpr int kButtonMenuZOrder = 2;
// Higher than the default order that the background, trophy, score and button container are added
// with, so the strip covers them where they overlap.
constexpr int kReservedAdsZOrder = 100;

constexpr const char* kSoundOn = "sound_on_btn.png";
constexpr const char* kSoundOff = "sound_off_btn.png";
constexpr const char* kMusicOn = "music_on_btn.png";
constexpr const char* kMusicOff = "music_off_btn.png";
constexpr const char* kModeDay = "night_btn.png"; // in day mode the button offers the night
constexpr const char* kModeNight = "sun_btn.png";

constexpr engine::Size kBigPanel{960.0f, 410.0f};
constexpr engine::Size kSmallPanel{310.0f, 310.0f};
constexpr float kPlayTouchWidening = 310.0f;

// The day colour is asked from Setting on each call and not stored, so a changed value shows the
// next time the background is recoloured.
engine::Color3B backgroundColour(bool night)
{
    return night ? SceneMenu::kDark : Setting::getInstance()->getConorRemoteConfig();
}

// Reads the user data each time; the label is only a copy of this value and has to be set again
// after a change.
int bestScore()
{
    return GameData::getInstance()->getUserData()->getHightScore();
}

} // namespace

engine::Scene* SceneMenu::createScene()
{
    SceneMenu* layer = create();
    if (layer == nullptr) {
        return nullptr;
    }
    engine::Scene* scene = engine::Scene::create();
    layer->setTag(kMainLayerTag);
    scene->addChild(layer);
    return scene;
}

SceneMenu* SceneMenu::create()
{
    // init runs inside the factory call, so a layer that fails it is never handed out and callers
    // need only check for nullptr.
    return engine::createAutoreleased(new SceneMenu(), [&](SceneMenu& layer) { return layer.init(); });
}

SceneMenu::~SceneMenu()
{
    engine::log::debug(kTag, "hhh SceneMenu::~SceneMenu()");
    // The handler given to registerObserver captures this, so the subscription must not outlive
    // the object.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

bool SceneMenu::init()
{
    // The base goes first: the layout below depends on uiHelper, which this class uses but does
    // not set up. On failure nothing of the screen has been built.
    if (!SceneInterface::init()) {
        return false;
    }
    closeLoadingPanel();
    initUI();
    return true;
}

void SceneMenu::registerObserverEvent()
{
    registerObserver(events::kSyncHighestScore, [this](engine::Ref* sender) { onSyncHighestScocre(sender); });
}

void SceneMenu::initUI()
{
    LeaderBoard::updateAchievement();
    const bool night = Setting::getInstance()->isNightMode();
    engine::log::debug(kTag, "hhh isNightMode %i ", night ? 1 : 0);

    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // Added before the trophy and the panels, which share its default order, so that it lies
    // behind them. It starts in the day colour and is darkened right after when night mode is on.
    layerBackground = engine::LayerColor::create(engine::Color4B(backgroundColour(false), 255), window.width,
                                                 window.height);
    addChild(layerBackground);
    if (night) {
        layerBackground->setColor(kDark);
    }
    initBestScore();
    initButtons(night);

    SoundHelper::setCurrentBackground(ResourcesManager::kBackgroundMusic);
    SoundHelper::playBackground();

    // Created hidden at the bottom edge. Only checkBannerLoaded shows it, and that also sets its
    // real height.
    layerReservedAds =
        engine::LayerColor::create(engine::Color4B(kDark, 255), window.width, kBannerStripHeight);
    layerReservedAds->setPosition(0, 0);
    layerReservedAds->setVisible(false);
    addChild(layerReservedAds, kReservedAdsZOrder);
}

void SceneMenu::initBestScore()
{
    // No iPad build exists, so the trophy hangs 400 below the top. The best score goes 120 below
    // it; where that would put the digits down into the play panel (as on the design screen with
    // these sizes), trophy and score move up together until the score clears the panel.
    engine::Sprite* trophy = engine::Sprite::createWithSpriteFrameName("trophy.png");
    // A missing trophy frame or font counts as height 0 here and is skipped below, so the other
    // piece is still placed.
    const float trophyHeight = trophy != nullptr ? trophy->getContentSize().height : 0.0f;
    lblBestScore = engine::Label::createWithTTF(Utility::int_to_string(bestScore()), kFont, kFontSize,
                                                engine::Size::ZERO, engine::TextHAlignment::Left,
                                                engine::TextVAlignment::Top);
    const float labelHeight = lblBestScore != nullptr ? lblBestScore->getContentSize().height : 0.0f;
    // The play panel ends at the container's top edge (855 + 410 / 2 = 1060, the container's
    // height), so half the container above the centre is the panel's top.
    const float panelTop = uiHelper->center.y + kContainerSize.height / 2;
    engine::Vec2 trophyPosition(uiHelper->topCenter.x, uiHelper->topCenter.y - kTrophyDrop);
    const float scoreDrop = trophyHeight * 0.5f + kScoreGap;
    // Lifts by the overlap, or by nothing. With the top at 1920, the centre at 960, a trophy 200
    // high and a label 150 high: the panel top is 1490, the trophy starts at 1520 and the score at
    // 1520 - 220 = 1300. The score needs 1490 + 75 = 1565, so both rise by 265.
    trophyPosition.y += std::max(0.0f, panelTop + labelHeight / 2 - (trophyPosition.y - scoreDrop));
    if (trophy != nullptr) {
        trophy->setPosition(trophyPosition);
        // Only the width shrinks, so the unscaled trophyHeight used for the score's distance stays
        // right.
        trophy->setScaleX(kTrophyScaleX);
        addChild(trophy);
    }
    if (lblBestScore != nullptr) {
        lblBestScore->setPosition(trophyPosition.x, trophyPosition.y - scoreDrop);
        lblBestScore->setColor(kScoreColor);
        lblBestScore->setTag(kBestScoreTag);
        addChild(lblBestScore);
    }
}

void SceneMenu::initButtons(bool night)
{
    // Must exist before the first addPanelButton call, which adds the panels to it. Moving it back
    // by half its size centres it, and button positions count from its lower left corner.
    nodeContainer = engine::Node::create();
    nodeContainer->setContentSize(kContainerSize);
    nodeContainer->setPosition(uiHelper->center -
                               engine::Vec2(kContainerSize.width / 2, kContainerSize.height / 2));
    addChild(nodeContainer);

    // One menu holds the seven buttons. At (0, 0) in the container it shares the panels'
    // coordinates, and its higher order keeps the buttons above panels that are added after it.
    MenuEx* menu = MenuEx::create();
    menu->setPosition(0, 0);
    nodeContainer->addChild(menu, kButtonMenuZOrder);

    Setting* setting = Setting::getInstance();
    btnPlay =
        addPanelButton(menu, kBigPanel, {150, 220, 85}, {480, 855}, "play_btn.png", &SceneMenu::onBtnPlay);
    // The small panels stand on a 325 grid (x 150, 475, 800 and y 480, 155), which leaves 15
    // between panels 310 wide. The upper row ends at 480 + 155 = 635, again 15 under the play
    // panel's lower edge at 650.
    btnReview = addPanelButton(menu, kSmallPanel, {255, 200, 60}, {150, 480}, "review_btn.png",
                               &SceneMenu::onBtnReview);
    btnAchievement = addPanelButton(menu, kSmallPanel, {62, 200, 60}, {475, 480}, "achievement_btn.png",
                                    &SceneMenu::onBtnAchievement);
    btnLeaderboard = addPanelButton(menu, kSmallPanel, {125, 142, 212}, {800, 480}, "leader_board_btn.png",
                                    &SceneMenu::onBtnBeat);
    btnSound = addPanelButton(menu, kSmallPanel, {251, 122, 134}, {150, 155},
                              setting->isSoundEnabled() ? kSoundOn : kSoundOff, &SceneMenu::onBtnSound);
    btnMusic = addPanelButton(menu, kSmallPanel, {205, 129, 197}, {475, 155},
                              setting->isMusicEnabled() ? kMusicOn : kMusicOff, &SceneMenu::onBtnMusic);
    btnMode = addPanelButton(menu, kSmallPanel, {218, 92, 96}, {800, 155}, night ? kModeNight : kModeDay,
                             &SceneMenu::onBtnMode);
    if (btnPlay != nullptr) {
        // The whole play panel answers, not only its arrow.
        btnPlay->setExpandTouch(kPlayTouchWidening, kPlayTouchWidening, 0, 0);
    }
}

MenuItemSpriteEx* SceneMenu::addPanelButton(engine::Node* menu, const engine::Size& panelSize,
                                            const engine::Color3B& panelColor, const engine::Vec2& position,
                                            const std::string& frame,
                                            void (SceneMenu::*handler)(engine::Ref*))
{
    // Panel and button succeed or fail separately: without the panel frame the button still works,
    // and without the button frame the panel stays empty and the caller gets nullptr.
    if (engine::Scale9Sprite* panel =
            engine::Scale9Sprite::createWithSpriteFrameName(kPanelFrame, kPanelInsets)) {
        panel->setPreferredSize(panelSize);
        panel->setColor(panelColor);
        panel->setPosition(position);
        nodeContainer->addChild(panel);
    }
    // One frame serves as both the normal and the selected image, which is why setButtonFrame has
    // to change both.
    MenuItemSpriteEx* button = MenuItemSpriteEx::createWithSpriteFrameName(frame, frame);
    if (button == nullptr) {
        return nullptr;
    }
    button->setCallback([this, handler](engine::Ref* sender) { (this->*handler)(sender); });
    button->setPosition(position);
    menu->addChild(button);
    return button;
}

void SceneMenu::setButtonFrame(MenuItemSpriteEx* button, const std::string& frame)
{
    // addPanelButton may have returned nullptr for this button, so callers pass the member on
    // unchecked.
    if (button == nullptr) {
        return;
    }
    for (engine::Node* image : {button->getNormalImage(), button->getSelectedImage()}) {
        // An image that is null or not a Sprite gives nullptr here and is passed over.
        if (auto* sprite = dynamic_cast<engine::Sprite*>(image)) {
            static_cast<void>(sprite->setSpriteFrame(frame)); // logged; the old look stays
        }
    }
}

void SceneMenu::onEnter()
{
    SceneInterface::onEnter();
    engine::log::debug(kTag, "hhh void SceneMenu::onEnter()");
    // The event handler is reused for a plain refresh; it ignores its sender, so nullptr will do.
    onSyncHighestScocre(nullptr);
    // Counterpart of onBtnPlay, which sets the flag to true just before leaving for the game.
    AdmobUtility::userPlayingSceneVexel = false;
    schedule([this](float dt) { checkBannerLoaded(dt); }, kBannerCheckInterval, kBannerCheckKey);
    updateStatusSound();
    updateStatusBackground();
}

void SceneMenu::onSyncHighestScocre(engine::Ref* /*sender*/)
{
    if (lblBestScore != nullptr) {
        lblBestScore->setString(Utility::int_to_string(bestScore()));
    }
}

void SceneMenu::updateStatusSound()
{
    Setting* setting = Setting::getInstance();
    setButtonFrame(btnSound, setting->isSoundEnabled() ? kSoundOn : kSoundOff);
    setButtonFrame(btnMusic, setting->isMusicEnabled() ? kMusicOn : kMusicOff);
}

void SceneMenu::updateStatusBackground()
{
    const bool night = Setting::getInstance()->isNightMode();
    setButtonFrame(btnMode, night ? kModeNight : kModeDay);
    // Covers both directions, so this one method serves the switch to night and back to day.
    layerBackground->setColor(backgroundColour(night));
}

void SceneMenu::checkBannerLoaded(float /*dt*/)
{
    AdmobUtility* ads = AdmobUtility::getInstance();
    if (ads->isBannerRecivedAndShow()) {
        // The height is worked out from the constant and not from the current height, so the
        // repeated checks do not add up: a rate of 1.5 gives 330 every time. The width is kept.
        layerReservedAds->setContentSize(engine::Size(layerReservedAds->getContentSize().width,
                                                      kBannerStripHeight * ads->getScreenRateGame()));
        layerReservedAds->setVisible(true);
    } else {
        layerReservedAds->setVisible(false);
    }
}

void SceneMenu::playClick()
{
    SoundHelper::playEffect(ResourcesManager::kButtonClick);
}

void SceneMenu::sendAnalytics(const char* category, const char* action, const char* label)
{
    events::postSend(category, action, label);
}

void SceneMenu::onBtnPlay(engine::Ref* /*sender*/)
{
    AdmobUtility::userPlayingSceneVexel = true;
    playClick();
    sendAnalytics("MenuScene", "Play Game", "Play Game");
    prepareToChangeScene(SceneIDGame, 0, false);
}

void SceneMenu::onBtnReview(engine::Ref* /*sender*/)
{
    playClick();
    sendAnalytics("MenuScene", "Review Game", "Review Game");
    // The scheduled function captures nothing from the layer. The same pattern is used for the
    // achievements and the leaderboard.
    scheduleOnce([](float) { Utility::openAppInStore(nullptr); }, kHostCallDelay, kRateKey);
}

void SceneMenu::onBtnAchievement(engine::Ref* /*sender*/)
{
    playClick();
    scheduleOnce([](float) { LeaderBoard::showAchievement(); }, kHostCallDelay, kAchievementKey);
}

void SceneMenu::onBtnBeat(engine::Ref* /*sender*/)
{
    playClick();
    sendAnalytics("MenuScene", "See Leader Board", "See Leader Board");
    const int best = bestScore();
    scheduleOnce([](float) { LeaderBoard::showLeaderBoard(); }, kHostCallDelay, kLeaderboardKey);
    // Looks the label up by the tag set in initBestScore; a missing label gives nullptr and is
    // skipped. The text changes at once, before the delayed leaderboard call.
    if (auto* label = dynamic_cast<engine::Label*>(getChildByTag(kBestScoreTag))) {
        label->setString(Utility::int_to_string(best));
    }
}

void SceneMenu::onBtnSound(engine::Ref* /*sender*/)
{
    Setting* setting = Setting::getInstance();
    const bool on = !setting->isSoundEnabled();
    setting->setSoundEnable(on);
    // Uses the value just written, so the icon and the setting agree without reading it back.
    setButtonFrame(btnSound, on ? kSoundOn : kSoundOff);
    // After the switch: heard only when sound has just come on.
    playClick();
}

void SceneMenu::onBtnMusic(engine::Ref* /*sender*/)
{
    playClick();
    Setting* setting = Setting::getInstance();
    const bool on = !setting->isMusicEnabled();
    setting->setMusicEnable(on);
    setButtonFrame(btnMusic, on ? kMusicOn : kMusicOff);
}

void SceneMenu::onBtnMode(engine::Ref* /*sender*/)
{
    playClick();
    Setting* setting = Setting::getInstance();
    // The new mode must be stored before updateStatusBackground, which reads it back from Setting
    // to pick both the icon and the colour.
    setting->setEnableNightMode(!setting->isNightMode());
    updateStatusBackground();
}
