// The player's choices (sound, music, vibration, night mode, snow) and the values the host
// delivers from its remote configuration, each under a fixed key of the settings store with a
// fixed default. Apart from the two once-only markers that the host entry points keep, this is
// the only code that reads or writes these keys.
//
// The sound trio is read once, when the instance is made, and then served from memory; every
// other value is read from the store at each call so that a host change takes effect at once.
// Some setters flush the store at once, others leave it to the store's own saving, because that
// is what the game has always done: a lost pick-sound preference costs nothing, a lost night
// mode is visible. One process-wide instance, made on first use, never destroyed; main thread.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ProcessSingleton.h"

#include <functional>
#include <optional>

class Setting
{
public:
    static constexpr const char* kKeySound = "key_Setting_Sound";
    static constexpr const char* kKeyMusic = "key_Setting_Music";
    static constexpr const char* kKeyVibrate = "key_Setting_Vibrate";
    static constexpr const char* kKeyNightMode = "key_Setting_NightModeNew";
    static constexpr const char* kKeySnow = "key_Setting_Snow";
    static constexpr const char* kKeyLandingPreview = "key_Setting_LandingPreview";
    static constexpr const char* kKeyRemoteColorRed = "key_Setting_RemoteColor_Red";
    static constexpr const char* kKeyRemoteColorGreen = "key_Setting_RemoteColor_Green";
    static constexpr const char* kKeyRemoteColorBlue = "key_Setting_RemoteColor_Blue";
    // Kept by CallCPlus: the remote tint has been taken once.
    static constexpr const char* kKeyRemoteColorSetDone = "key_Setting_RemoteColor_SetDone";
    static constexpr const char* kKeyContinuePlayMusic = "key_Setting_Continue_PlayMusic";
    static constexpr const char* kKeyPlaySoundSelectBlock = "key_Setting_PlaySound_SelectBlock";
    // Kept by CallCPlus: the remote sound defaults have been taken once.
    static constexpr const char* kKeyRemoteSoundSetDone = "key_Setting_RemoteSound_SetDone";
    static constexpr const char* kKeyBackgroundDayMode = "BackgroundDayMode";
    static constexpr const char* kKeyAlreadySaveBackgroundDayMode = "AlreadySaveBackgroundDayMode";
    static constexpr const char* kKeyKeepHideBanana = "KeepHideBanana";
    static constexpr const char* kKeyShowSnowAfterContinue = "ShowSnowAfterContinue";
    static constexpr const char* kKeyNumOfLimitClickToDay = "NumOfLimitClickToDay";
    static constexpr const char* kKeySnowLieOnBanner = "SnowLieOnBanner";

    static constexpr int kDefaultRemoteColorChannel = 255;
    static constexpr int kDefaultNumOfLimitClickToDay = 25;

    static Setting* getInstance();

    // What switching the music on or off does to the track that is playing: the sound layer sits
    // above the settings, so the application start installs it. Without one the switch is only
    // stored.
    using MusicSwitch = std::function<void(bool on)>;
    static void setMusicSwitch(MusicSwitch musicSwitch);

    // The only virtual operations, in this order. Held in memory only, never stored.
    // Named by the behaviour; the game calls neither (tests do).
    virtual bool getIsFirstLaunched() const;
    virtual void setIsFirstLaunched(bool firstLaunched);

    // The sound trio, served from memory.
    bool isSoundEnabled() const { return _soundEnabled; }
    bool isMusicEnabled() const { return _musicEnabled; }
    // Named by the behaviour; the game does not call it (tests do).
    bool isVibrateEnable() const { return _vibrateEnabled; }
    void setSoundEnable(bool enabled);
    // Named by the behaviour; the game does not call it (tests do).
    void setVibrateEnable(bool enabled);
    // Also starts the background music when on and stops it when off (the music switch).
    void setMusicEnable(bool enabled);
    // Writes the three flags from memory and flushes.
    void lazySaveSetting();

    bool isNightMode();
    void setEnableNightMode(bool enabled);
    bool isSnowOn();
    // Also rewrites the sound trio from memory; one flush.
    void setSnowOn(bool on);

    // The landing preview of a dragged block and the dimming of blocks that fit nowhere; on
    // unless the player turned it off (stored) or this run was started without it (not stored,
    // so one run without it does not change the next). Asked every frame, so the stored value is
    // read once and then served from memory, like the sound trio.
    bool isLandingPreviewOn();
    // The player's choice: stored and flushed, and it replaces a choice made for this run.
    void setLandingPreviewOn(bool on);
    void setLandingPreviewForThisRun(bool on) { _landingPreviewForThisRun = on; }

    // The remote tint: the low 8 bits of each stored channel, kept as remoteColor.
    engine::Color3B getConorRemoteConfig();
    void setColorRemoteConfig(int red, int green, int blue);

    // Stored as 1 or 0, not flushed.
    bool getContinuePlayMusic();
    void setContinuePlayMusic(bool loop);
    bool getPlaySoundSelectBlock();
    void setPlaySoundSelectBlock(bool play);

    int getBackgroundDayMode();
    // Also marks the background variant as delivered.
    void setBackgroundDayMode(int mode);
    bool getAlreadySaveBackgroundDayMode();
    void setAlreadySaveBackgroundDayMode(bool saved);

    bool getKeepHideBanana();
    void setKeepHideBanana(bool keep);
    bool getShowSnowAfterContinue();
    void setShowSnowAfterContinue(bool show);
    int getNumOfLimitClickToDay();
    void setNumOfLimitClickToDay(int limit);
    bool getSnowLieOnBanner();
    void setSnowLieOnBanner(bool lie);

private:
    friend class engine::ProcessSingleton<Setting>;
    Setting();
    // The game never destroys it: the instance lives until the process ends.
    virtual ~Setting() = default;

    void writeSoundTrio();

    bool _isFirstLaunched = false;
    bool _soundEnabled = true;
    bool _musicEnabled = true;
    bool _vibrateEnabled = true;
    engine::Color3B _remoteColor = engine::Color3B::WHITE;
    std::optional<bool> _landingPreviewForThisRun;
    std::optional<bool> _landingPreviewStored;
};
