package com.vexel.game;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * The host activity as the game sees it, for tests: every static method the game may call,
 * each recording its call (name, arguments, calling thread) and answering with a value the test
 * sets. A method named in {@link #throwFrom} throws after recording, as a failing host would.
 */
public final class HostActivity {
    /** One recorded call. */
    public static final class Call {
        public final String name;
        public final List<Object> args;
        public final String thread;

        Call(String name, List<Object> args, String thread) {
            this.name = name;
            this.args = args;
            this.thread = thread;
        }

        @Override
        public String toString() {
            return name + args + " on " + thread;
        }
    }

    private static final List<Call> calls = new ArrayList<>();

    public static volatile boolean admobFullLoaded = false;
    public static volatile boolean rewardVideoLoaded = false;
    public static volatile boolean bannerRecivedAndShow = false;
    public static volatile float screenRateGame = 1.0f;
    public static volatile String throwFrom = "";

    private HostActivity() {}

    public static void clear() {
        synchronized (calls) {
            calls.clear();
        }
    }

    public static List<Call> calls() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    public static List<Call> calls(String name) {
        List<Call> found = new ArrayList<>();
        for (Call call : calls()) {
            if (call.name.equals(name)) {
                found.add(call);
            }
        }
        return found;
    }

    private static void record(String name, Object... args) {
        synchronized (calls) {
            calls.add(new Call(name, Arrays.asList(args), Thread.currentThread().getName()));
        }
        if (name.equals(throwFrom)) {
            throw new IllegalStateException("test host: " + name + " fails");
        }
    }

    public static void beAdmobFunc() { record("beAdmobFunc"); }
    public static void moveBannerToTop() { record("moveBannerToTop"); }
    public static void moveBannerToBottom() { record("moveBannerToBottom"); }
    public static void sendNewRequestBannerAdmob() { record("sendNewRequestBannerAdmob"); }
    public static void showBannerAdmob() { record("showBannerAdmob"); }
    public static void hideBanner() { record("hideBanner"); }
    public static void showInterstitialAdmob() { record("showInterstitialAdmob"); }
    public static void showRewardedVideo() { record("showRewardedVideo"); }

    public static boolean isAdmobFullLoaded() {
        record("isAdmobFullLoaded");
        return admobFullLoaded;
    }

    public static boolean isRewardVideoLoaded() {
        record("isRewardVideoLoaded");
        return rewardVideoLoaded;
    }

    public static boolean isBannerRecivedAndShow() {
        record("isBannerRecivedAndShow");
        return bannerRecivedAndShow;
    }

    public static float getScreenRateGame() {
        record("getScreenRateGame");
        return screenRateGame;
    }

    public static void submitScore(int score) { record("submitScore", score); }
    public static void showLeaderboards() { record("showLeaderboards"); }
    public static void showAchievement() { record("showAchievement"); }
    public static void reportAchievement(String id, float progress) { record("reportAchievement", id, progress); }
    public static void setupGAJNI(String trackingId) { record("setupGAJNI", trackingId); }
    public static void trackSceneJNI(String screen) { record("trackSceneJNI", screen); }

    public static void trackEventJNI(String category, String action, String label) {
        record("trackEventJNI", category, action, label);
    }

    public static void rateGame() { record("rateGame"); }
    public static void shareFB(String text) { record("shareFB", text); }
    public static void keepScreenOn(boolean on) { record("keepScreenOn", on); }

    /** Not a host method of the game: lets the probe check that returned strings come back whole. */
    public static String echoText(String text) {
        record("echoText", text);
        return text;
    }
}
