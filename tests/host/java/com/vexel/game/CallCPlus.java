package com.vexel.game;

/** The game's entry points, as the host declares them. */
public final class CallCPlus {
    private CallCPlus() {}

    public static native void saveDataGameOnLocal();
    public static native void loadDataGameOnLocal();
    public static native boolean isGameOver();
    public static native void scynHighestScore(int value);
    public static native void firebaseDayTestMode(int mode);
    public static native void setKeepHideBanana(boolean keep);
    public static native boolean getKeepHideBanana();
    public static native void setShowSnowAfterContinue(boolean show);
    public static native void setNumOfLimitClickToDay(int limit);
    public static native void setRemoteConfigColor(int red, int green, int blue);
    public static native void scynRemoteSound(int music, int selectSound);
    public static native void setSnowLieOnBanner(boolean lie);
    public static native void unblockGameOver();
    public static native boolean userPlayingScenceVexel();
    public static native void setTimeForBeAds();
    public static native void increaseAndDetechBeAds();
    public static native boolean checkToUnbeAdmob();
    public static native long getTimeTick();
    public static native void fullAdmobClosed();
    public static native void bannerRecieved();
    public static native void rewardForUser();
}
