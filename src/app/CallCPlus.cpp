#include "app/CallCPlus.h"

#include "engine/io/UserDefault.h"
#include "engine/scene/NotificationCenter.h"
#include "gameplay/SceneVexel.h"
#include "popups/PopupEndGame.h"
#include "services/AdmobUtility.h"
#include "shell/ManagerAll.h"
#include "shell/SnowFlake.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/Setting.h"
#include "storage/UserData.h"

bool CallCPlus::saveDataGameOnLocal()
{
    // A finished game was cleared when it ended; saving it now would bring it back.
    if (ManagerAll::sceneVexel && !SceneVexel::isGameOver) {
        return ManagerAll::sceneVexel->saveDataGameOnLocal();
    }
    return true;
}

void CallCPlus::loadDataGameOnLocal()
{
}

bool CallCPlus::isGameOver()
{
    return SceneVexel::isGameOver;
}

void CallCPlus::scynHighestScore(int value)
{
    UserData* userData = GameData::getInstance()->getUserData();
    if (userData->getHightScore() < value) {
        userData->scynHightScore(value);
        engine::NotificationCenter::getInstance()->postNotification(events::kSyncHighestScore);
    }
}

void CallCPlus::firebaseDayTestMode(int mode)
{
    Setting::getInstance()->setBackgroundDayMode(mode);
}

void CallCPlus::setKeepHideBanana(bool keep)
{
    Setting::getInstance()->setKeepHideBanana(keep);
}

bool CallCPlus::getKeepHideBanana()
{
    return Setting::getInstance()->getKeepHideBanana();
}

void CallCPlus::setShowSnowAfterContinue(bool show)
{
    Setting::getInstance()->setShowSnowAfterContinue(show);
}

void CallCPlus::setNumOfLimitClickToDay(int limit)
{
    Setting::getInstance()->setNumOfLimitClickToDay(limit);
}

void CallCPlus::setRemoteConfigColor(int red, int green, int blue)
{
    // The first tint the host delivers stays: the player keeps the colours they first saw.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->getBoolForKey(Setting::kKeyRemoteColorSetDone, false)) {
        return;
    }
    store->setBoolForKey(Setting::kKeyRemoteColorSetDone, true);
    store->flushOrKeepPending();
    Setting::getInstance()->setColorRemoteConfig(red, green, blue);
}

void CallCPlus::scynRemoteSound(int music, int selectSound)
{
    // Remote sound defaults are for new players only: once a best score exists, the player's
    // experience of the game is not changed under them.
    if (GameData::getInstance()->getUserData()->getHightScore() != 0) {
        return;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->getBoolForKey(Setting::kKeyRemoteSoundSetDone, false)) {
        return;
    }
    store->setBoolForKey(Setting::kKeyRemoteSoundSetDone, true);
    Setting::getInstance()->setContinuePlayMusic(music == 1);
    Setting::getInstance()->setPlaySoundSelectBlock(selectSound == 1);
    store->flushOrKeepPending();
}

void CallCPlus::setSnowLieOnBanner(bool lie)
{
    Setting::getInstance()->setSnowLieOnBanner(lie);
}

void CallCPlus::unblockGameOver()
{
    // Without an end-game popup there is nothing to unblock.
    if (PopupEndGame* popup = ManagerAll::popUpEndGame) {
        popup->unblockGameOver();
    }
}

bool CallCPlus::userPlayingScenceVexel()
{
    return AdmobUtility::userPlayingSceneVexel;
}

void CallCPlus::setTimeForBeAds()
{
    AdmobUtility::getInstance()->setTimeForBeAds();
}

void CallCPlus::increaseAndDetechBeAds()
{
    AdmobUtility::getInstance()->increaseAndDetechBeAds();
}

bool CallCPlus::checkToUnbeAdmob()
{
    return AdmobUtility::getInstance()->checkToUnbeAdmob();
}

int64_t CallCPlus::getTimeTick()
{
    return AdmobUtility::getInstance()->getTimeTick();
}

void CallCPlus::fullAdmobClosed()
{
}

void CallCPlus::bannerRecieved()
{
    // The banner's top: a shared value, so it holds even before any snow exists.
    SnowFlake::gloGroundFlor = kBannerGround;
}

void CallCPlus::rewardForUser()
{
    engine::NotificationCenter::getInstance()->postNotification(events::kWatchVideoSuccess);
}
