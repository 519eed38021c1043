/*
 * Turns typed settings into reads and writes of fixed store keys through one accessor. The sound
 * trio lives in members filled by the constructor; its setters change the member first and then
 * write all three flags from memory, so memory is the source and the store its copy. The landing
 * preview puts a choice for this run and a cached value in front of the store. Where a setter
 * flushes, it writes first, so the flush covers the new value.
 */
#include "storage/Setting.h"

#include "engine/base/Log.h"
#include "engine/io/UserDefault.h"

#include <utility>

namespace {

constexpr const char* kTag = "settings";

engine::UserDefault* store()
{
    return engine::UserDefault::getInstance();
}

// Built at the first call, so a switch can be installed before the Setting instance exists.
Setting::MusicSwitch& musicSwitch()
{
    static Setting::MusicSwitch installed;
    return installed;
}

// Converting to unsigned first gives negative values a defined result: -1 gives 255, 256 gives 0
// and 300 gives 44.
uint8_t lowByte(int value)
{
    return static_cast<uint8_t>(static_cast<unsigned int>(value) & 0xFFu);
}

} // namespace

Setting* Setting::getInstance()
{
    return engine::ProcessSingleton<Setting>::get();
}

void Setting::setMusicSwitch(MusicSwitch onSwitch)
{
    musicSwitch() = std::move(onSwitch);
}

// Reads the store, so the store must be usable before the first getInstance(). Absent keys read as
// on.
Setting::Setting()
    : _soundEnabled(store()->getBoolForKey(kKeySound, true)),
      _musicEnabled(store()->getBoolForKey(kKeyMusic, true)),
      _vibrateEnabled(store()->getBoolForKey(kKeyVibrate, true))
{
}

bool Setting::getIsFirstLaunched() const
{
    return _isFirstLaunched;
}

void Setting::setIsFirstLaunched(bool firstLaunched)
{
    _isFirstLaunched = firstLaunched;
}

void Setting::setSoundEnable(bool enabled)
{
    _soundEnabled = enabled;
    lazySaveSetting();
}

void Setting::setVibrateEnable(bool enabled)
{
    _vibrateEnabled = enabled;
    lazySaveSetting();
}

void Setting::setMusicEnable(bool enabled)
{
    _musicEnabled = enabled;
    // Saved before the switch runs, so code called from it finds the new value both in memory and
    // in the store.
    lazySaveSetting();
    // An empty std::function tests false; calling it would throw. The switch runs at each call,
    // even when the value did not change.
    if (const MusicSwitch& onSwitch = musicSwitch()) {
        onSwitch(enabled);
    }
}

void Setting::lazySaveSetting()
{
    writeSoundTrio();
    store()->flushOrKeepPending();
}

void Setting::writeSoundTrio()
{
    store()->setBoolForKey(kKeySound, _soundEnabled);
    store()->setBoolForKey(kKeyMusic, _musicEnabled);
    store()->setBoolForKey(kKeyVibrate, _vibrateEnabled);
}

bool Setting::isNightMode()
{
    return store()->getBoolForKey(kKeyNightMode, false);
}

void Setting::setEnableNightMode(bool enabled)
{
    store()->setBoolForKey(kKeyNightMode, enabled);
    store()->flushOrKeepPending();
}

bool Setting::isSnowOn()
{
    return store()->getBoolForKey(kKeySnow, true);
}

void Setting::setSnowOn(bool on)
{
    store()->setBoolForKey(kKeySnow, on);
    // Memory wins here: a trio value changed in the store behind the instance's back is
    // overwritten.
    writeSoundTrio();
    store()->flushOrKeepPending();
}

bool Setting::isLandingPreviewOn()
{
    // The choice for this run comes first: with false set for the run and true stored, the answer
    // is false and the store is not even read.
    if (_landingPreviewForThisRun) {
        return *_landingPreviewForThisRun;
    }
    if (!_landingPreviewStored) {
        _landingPreviewStored = store()->getBoolForKey(kKeyLandingPreview, true);
    }
    return *_landingPreviewStored;
}

void Setting::setLandingPreviewOn(bool on)
{
    // The player's own choice replaces one made for this run.
    _landingPreviewForThisRun.reset();
    // Without this, a value cached by an earlier isLandingPreviewOn() would keep being served
    // after the change.
    _landingPreviewStored = on;
    store()->setBoolForKey(kKeyLandingPreview, on);
    store()->flushOrKeepPending();
}

engine::Color3B Setting::getConorRemoteConfig()
{
    _remoteColor =
        engine::Color3B(lowByte(store()->getIntegerForKey(kKeyRemoteColorRed, kDefaultRemoteColorChannel)),
                        lowByte(store()->getIntegerForKey(kKeyRemoteColorGreen, kDefaultRemoteColorChannel)),
                        lowByte(store()->getIntegerForKey(kKeyRemoteColorBlue, kDefaultRemoteColorChannel)));
    return _remoteColor;
}

void Setting::setColorRemoteConfig(int red, int green, int blue)
{
    // Channels are stored as given and cut to 8 bits only when read: 300 stays 300 in the store
    // and comes back as 44.
    store()->setIntegerForKey(kKeyRemoteColorRed, red);
    store()->setIntegerForKey(kKeyRemoteColorGreen, green);
    store()->setIntegerForKey(kKeyRemoteColorBlue, blue);
    store()->flushOrKeepPending();
}

bool Setting::getContinuePlayMusic()
{
    // Absent reads as on, and so does a stored number other than 0.
    return store()->getIntegerForKey(kKeyContinuePlayMusic, 1) != 0;
}

void Setting::setContinuePlayMusic(bool loop)
{
    store()->setIntegerForKey(kKeyContinuePlayMusic, loop ? 1 : 0);
}

bool Setting::getPlaySoundSelectBlock()
{
    return store()->getIntegerForKey(kKeyPlaySoundSelectBlock, 1) != 0;
}

void Setting::setPlaySoundSelectBlock(bool play)
{
    store()->setIntegerForKey(kKeyPlaySoundSelectBlock, play ? 1 : 0);
}

int Setting::getBackgroundDayMode()
{
    // 0 is both a possible stored mode and the answer for an absent key;
    // getAlreadySaveBackgroundDayMode() tells the two apart.
    return store()->getIntegerForKey(kKeyBackgroundDayMode, 0);
}

void Setting::setBackgroundDayMode(int mode)
{
    engine::log::debug(kTag, "hhh Setting::setBackgroundDayMode %i ", mode);
    store()->setIntegerForKey(kKeyBackgroundDayMode, mode);
    store()->flushOrKeepPending();
    // Set last, so that a stop between the two steps leaves a stored mode without its marker, not
    // a marker without a mode. This call flushes again for the marker.
    setAlreadySaveBackgroundDayMode(true);
}

bool Setting::getAlreadySaveBackgroundDayMode()
{
    return store()->getBoolForKey(kKeyAlreadySaveBackgroundDayMode, false);
}

void Setting::setAlreadySaveBackgroundDayMode(bool saved)
{
    engine::log::debug(kTag, "hhh Setting::setAlreadySaveBackgroundDayMode %i ", saved ? 1 : 0);
    store()->setBoolForKey(kKeyAlreadySaveBackgroundDayMode, saved);
    store()->flushOrKeepPending();
}

bool Setting::getKeepHideBanana()
{
    return store()->getBoolForKey(kKeyKeepHideBanana, true);
}

void Setting::setKeepHideBanana(bool keep)
{
    store()->setBoolForKey(kKeyKeepHideBanana, keep);
    store()->flushOrKeepPending();
}

bool Setting::getShowSnowAfterContinue()
{
    // Absent reads as off, unlike the other two snow settings, which default to on.
    return store()->getBoolForKey(kKeyShowSnowAfterContinue, false);
}

void Setting::setShowSnowAfterContinue(bool show)
{
    engine::log::debug(kTag, "hhh Setting::setShowSnowAfterContinue %i ", show ? 1 : 0);
    store()->setBoolForKey(kKeyShowSnowAfterContinue, show);
    store()->flushOrKeepPending();
}

int Setting::getNumOfLimitClickToDay()
{
    return store()->getIntegerForKey(kKeyNumOfLimitClickToDay, kDefaultNumOfLimitClickToDay);
}

void Setting::setNumOfLimitClickToDay(int limit)
{
    // No range check: zero or a negative limit is stored and returned as it is.
    store()->setIntegerForKey(kKeyNumOfLimitClickToDay, limit);
    store()->flushOrKeepPending();
}

bool Setting::getSnowLieOnBanner()
{
    return store()->getBoolForKey(kKeySnowLieOnBanner, true);
}

void Setting::setSnowLieOnBanner(bool lie)
{
    engine::log::debug(kTag, "hhh Setting::setSnowLieOnBanner %i ", lie ? 1 : 0);
    store()->setBoolForKey(kKeySnowLieOnBanner, lie);
    store()->flushOrKeepPending();
}
