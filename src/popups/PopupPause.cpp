/*
 * Fills the pause popup with four tiles and two corner toggles and turns taps into setting changes
 * or game events. Leaving for the menu or a new game waits for a short delay before the popup
 * closes and the event is posted, while resuming does both at once. The toggles read and write the
 * shared Setting, which also decides the icons the popup opens with.
 */
#include "popups/PopupPause.h"

#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scale9Sprite.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupMenuHelper.h"
#include "popups/PopupTiles.h"
#include "services/AdmobUtility.h"
#include "shell/SoundHelper.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"

namespace {

// Corner toggles sit this far in from the left or right and from the top edge of the screen.
constexpr float kCornerInset = 150.0f;

} // namespace

PopupPause* PopupPause::create(const engine::Size& size)
{
    return engine::createAutoreleased(new PopupPause(), [&](PopupPause& popup) { return popup.init(size); });
}

bool PopupPause::init(const engine::Size& size)
{
    if (!PopupDefault::init(size)) {
        return false;
    }
    // Comes after the base init because it places buttons in _buttonMenu, which it uses without a
    // null check.
    initUI();
    return true;
}

void PopupPause::initUI()
{
    using engine::Vec2;
    Setting* setting = Setting::getInstance();
    // The offsets are taken from the panel's centre with y pointing up: home is top left, replay
    // top right, mode bottom left and resume bottom right.
    const float dx = PopupTiles::kTileOffsetX;
    const float dy = PopupTiles::kTileOffsetY;
    addTileButtons({
        {Vec2(-dx, dy), engine::Color3B(218, 101, 84), "home_btn.png",
         [this](engine::Ref* sender) { onBtnHome(sender); }, &_btnHome},
        {Vec2(dx, dy), engine::Color3B(151, 218, 86), "replay_btn.png",
         [this](engine::Ref* sender) { onBtnReplay(sender); }, &_btnReplay},
        {Vec2(-dx, -dy), engine::Color3B(253, 197, 62), PopupTiles::modeFrame(setting->isNightMode()),
         [this](engine::Ref* sender) { onBtnMode(sender); }, &_btnMode},
        {Vec2(dx, -dy), engine::Color3B(123, 140, 210), "play_btn.png",
         [this](engine::Ref* sender) { onBtnResume(sender); }, &_btnResume},
    });

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The icon shows the present state, not what a tap would do.
    const std::string soundFrame = setting->isSoundEnabled() ? "sound_on_btn.png" : "sound_off_btn.png";
    // The corner is given as a screen point and converted into the menu's coordinates. On a
    // visible area of 1080 x 1920 the sound toggle is at (150, 1770) and the music toggle at (930,
    // 1770).
    _btnSound = PopupTiles::makeButton(
        soundFrame, [this](engine::Ref* sender) { onBtnSound(sender); },
        PopupTiles::screenPointIn(*_buttonMenu, Vec2(kCornerInset, visible.height - kCornerInset)));
    addButtonToMenu(_btnSound);
    const std::string musicFrame = setting->isMusicEnabled() ? "music_on_btn.png" : "music_off_btn.png";
    _btnMusic = PopupTiles::makeButton(
        musicFrame, [this](engine::Ref* sender) { onBtnMusic(sender); },
        PopupTiles::screenPointIn(*_buttonMenu,
                                  Vec2(visible.width - kCornerInset, visible.height - kCornerInset)));
    addButtonToMenu(_btnMusic);
}

void PopupPause::onBtnHome(engine::Ref* /*sender*/)
{
    SoundHelper::playEffect(PopupTiles::kClickSound);
    // The fixed key means that a second tap during the delay does not add a second departure.
    scheduleOnce(
        [this](float) {
            closePopupAnimation();
            // The full-screen ad is requested before the menu event is posted; the replay path
            // below asks for none.
            AdmobUtility::getInstance()->showAdmobFull();
            engine::NotificationCenter::getInstance()->postNotification(events::kGoMenu);
        },
        kLeaveDelay, kHomeKey);
}

void PopupPause::onBtnReplay(engine::Ref* /*sender*/)
{
    SoundHelper::playEffect(PopupTiles::kClickSound);
    // Same delay as for home but under a key of its own, so the two timers do not replace each
    // other.
    scheduleOnce(
        [this](float) {
            closePopupAnimation();
            engine::NotificationCenter::getInstance()->postNotification(events::kReplayGame);
        },
        kLeaveDelay, kReplayKey);
}

void PopupPause::onBtnMode(engine::Ref* /*sender*/)
{
    PopupTiles::toggleNightMode(_btnMode);
}

void PopupPause::onBtnResume(engine::Ref* /*sender*/)
{
    SoundHelper::playEffect(PopupTiles::kClickSound);
    closePopupAnimation();
    // The background music is started again before the game hears that it resumes; the home and
    // replay handlers leave the music alone.
    SoundHelper::playBackground();
    engine::NotificationCenter::getInstance()->postNotification(events::kResumeGame);
}

void PopupPause::onBtnSound(engine::Ref* /*sender*/)
{
    Setting* setting = Setting::getInstance();
    // Read before the change, since the new icon is picked from the old state: sound that was on
    // is switched off, the click stays silent, and the button gets sound_off_btn.png.
    const bool wasOn = setting->isSoundEnabled();
    setting->setSoundEnable(!wasOn);
    // After the change, so the click is heard only when sound has just been switched on.
    SoundHelper::playEffect(PopupTiles::kClickSound);
    PopupTiles::setButtonFrame(_btnSound, wasOn ? "sound_off_btn.png" : "sound_on_btn.png");
}

void PopupPause::onBtnMusic(engine::Ref* /*sender*/)
{
    // The click follows the sound setting, not the music setting, so it can be heard whichever way
    // the music is being switched.
    SoundHelper::playEffect(PopupTiles::kClickSound);
    Setting* setting = Setting::getInstance();
    const bool wasOn = setting->isMusicEnabled();
    // Chosen from the state before the switch, so music that was on gets the "off" icon, matching
    // the value stored next.
    PopupTiles::setButtonFrame(_btnMusic, wasOn ? "music_off_btn.png" : "music_on_btn.png");
    setting->setMusicEnable(!wasOn);
}
