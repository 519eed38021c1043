// The entry points that the host application calls (through the exported natives of its
// CallCPlus class). Each is a thin forwarder to the part of the game that owns the behaviour.
// They must be called on the game's main thread.
#pragma once

#include <cstdint>

class CallCPlus
{
public:
    // The height of the banner's top in design points, where the snow comes to rest.
    static constexpr int kBannerGround = 220;

    // Saves the game in progress (nothing on the menu or once the game is over). False when it
    // could not be saved (logged); the host hears of it from VexelEngine.enterBackground.
    [[nodiscard]] static bool saveDataGameOnLocal();
    static void loadDataGameOnLocal();
    static bool isGameOver();
    static void scynHighestScore(int value);
    static void firebaseDayTestMode(int mode);
    static void setKeepHideBanana(bool keep);
    static bool getKeepHideBanana();
    static void setShowSnowAfterContinue(bool show);
    static void setNumOfLimitClickToDay(int limit);
    static void setRemoteConfigColor(int red, int green, int blue);
    static void scynRemoteSound(int music, int selectSound);
    static void setSnowLieOnBanner(bool lie);
    static void unblockGameOver();
    static bool userPlayingScenceVexel();
    static void setTimeForBeAds();
    static void increaseAndDetechBeAds();
    static bool checkToUnbeAdmob();
    static int64_t getTimeTick();
    static void fullAdmobClosed();
    static void bannerRecieved();
    static void rewardForUser();
};
