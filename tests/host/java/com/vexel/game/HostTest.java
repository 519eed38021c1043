package com.vexel.game;

import com.vexel.engine.VexelEngine;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import javax.xml.parsers.DocumentBuilder;
import javax.xml.parsers.DocumentBuilderFactory;
import org.w3c.dom.Element;
import org.w3c.dom.Node;
import org.w3c.dom.NodeList;

/**
 * The game library inside a real JVM: loads libvexel.so as the host does, drives its natives
 * and checks what the game asked of the host (HostActivity's record) and what it stored (the
 * settings file in VEXEL_DATA_DIR). Prints "N passed, N failed"; exits non-zero on a failure.
 *
 * Usage: HostTest <path of libvexel.so> <path of libvexel_host_probe.so>
 */
public final class HostTest {
    private static int passed = 0;
    private static int failed = 0;
    private static String dataDir = "";

    private interface Group {
        void run() throws Exception;
    }

    public static void main(String[] args) {
        if (args.length != 2) {
            System.err.println("usage: HostTest <libvexel.so> <libvexel_host_probe.so>");
            System.exit(2);
        }
        dataDir = System.getenv("VEXEL_DATA_DIR");
        if (dataDir == null || dataDir.isEmpty()) {
            System.err.println("HostTest: VEXEL_DATA_DIR must name a fresh folder for the game's files");
            System.exit(2);
        }
        System.load(new File(args[0]).getAbsolutePath());
        System.load(new File(args[1]).getAbsolutePath());

        group("remote settings", HostTest::remoteSettings);
        group("remote sound defaults", HostTest::remoteSound);
        group("ad clicks", HostTest::adClicks);
        group("time tick", HostTest::timeTick);
        group("entry points without a game scene", HostTest::withoutScene);
        group("every host method", HostTest::everyHostMethod);
        group("missing and failing host methods", HostTest::missingMethods);
        group("strings", HostTest::strings);
        group("native thread", HostTest::nativeThread);
        group("a failed lookup is remembered", HostTest::failedLookupOnce);
        group("natives called off the main thread", HostTest::offMainThread);

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    private static void group(String name, Group body) {
        HostActivity.clear();
        HostActivity.throwFrom = "";
        try {
            body.run();
        } catch (Throwable t) {
            // A pending exception left by a native surfaces here.
            fail(name + ": threw " + t);
            t.printStackTrace();
        }
    }

    private static void check(String what, boolean ok) {
        if (ok) {
            passed++;
        } else {
            fail(what);
        }
    }

    private static void checkEquals(String what, Object expected, Object actual) {
        if (expected == null ? actual == null : expected.equals(actual)) {
            passed++;
        } else {
            fail(what + ": expected <" + expected + "> but was <" + actual + ">");
        }
    }

    private static void fail(String what) {
        failed++;
        System.out.println("FAILED: " + what);
    }

    // The settings store as written to disk: key -> value text ("true", "12", ...), as the host
    // finds it once its background call has returned (the game writes on a thread of its own,
    // and that call waits for it).
    private static Map<String, String> storedSettings() throws Exception {
        check("the settings reach the disk before the background call returns", VexelEngine.enterBackground());
        Map<String, String> values = new HashMap<>();
        File file = new File(dataDir, "settings.plist");
        if (!file.isFile()) {
            return values;
        }
        DocumentBuilderFactory factory = DocumentBuilderFactory.newInstance();
        // The plist names Apple's DTD; it is never fetched.
        factory.setFeature("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
        factory.setExpandEntityReferences(false);
        DocumentBuilder builder = factory.newDocumentBuilder();
        Element root = builder.parse(file).getDocumentElement();
        Element dict = firstElement(root.getChildNodes());
        if (dict == null) {
            return values;
        }
        String key = null;
        NodeList children = dict.getChildNodes();
        for (int i = 0; i < children.getLength(); i++) {
            if (!(children.item(i) instanceof Element)) {
                continue;
            }
            Element element = (Element) children.item(i);
            if (element.getTagName().equals("key")) {
                key = element.getTextContent();
            } else if (key != null) {
                String tag = element.getTagName();
                values.put(key, tag.equals("true") || tag.equals("false") ? tag : element.getTextContent().trim());
                key = null;
            }
        }
        return values;
    }

    private static Element firstElement(NodeList nodes) {
        for (int i = 0; i < nodes.getLength(); i++) {
            Node node = nodes.item(i);
            if (node instanceof Element) {
                return (Element) node;
            }
        }
        return null;
    }

    private static void remoteSettings() throws Exception {
        check("KeepHideBanana is on at first launch", CallCPlus.getKeepHideBanana());
        CallCPlus.setKeepHideBanana(false);
        check("setKeepHideBanana(false) reads back", !CallCPlus.getKeepHideBanana());
        checkEquals("KeepHideBanana stored", "false", storedSettings().get("KeepHideBanana"));
        CallCPlus.setKeepHideBanana(true);
        check("setKeepHideBanana(true) reads back", CallCPlus.getKeepHideBanana());

        CallCPlus.setShowSnowAfterContinue(true);
        CallCPlus.setSnowLieOnBanner(false);
        CallCPlus.firebaseDayTestMode(2);
        CallCPlus.setNumOfLimitClickToDay(30);
        Map<String, String> stored = storedSettings();
        checkEquals("ShowSnowAfterContinue stored", "true", stored.get("ShowSnowAfterContinue"));
        checkEquals("SnowLieOnBanner stored", "false", stored.get("SnowLieOnBanner"));
        checkEquals("BackgroundDayMode stored", "2", stored.get("BackgroundDayMode"));
        checkEquals("AlreadySaveBackgroundDayMode stored", "true", stored.get("AlreadySaveBackgroundDayMode"));
        checkEquals("NumOfLimitClickToDay stored", "30", stored.get("NumOfLimitClickToDay"));

        CallCPlus.setRemoteConfigColor(10, 20, 30);
        CallCPlus.setRemoteConfigColor(40, 50, 60);
        stored = storedSettings();
        checkEquals("remote colour is taken once: red", "10", stored.get("key_Setting_RemoteColor_Red"));
        checkEquals("remote colour is taken once: green", "20", stored.get("key_Setting_RemoteColor_Green"));
        checkEquals("remote colour is taken once: blue", "30", stored.get("key_Setting_RemoteColor_Blue"));
        checkEquals("remote colour marked as taken", "true", stored.get("key_Setting_RemoteColor_SetDone"));
        check("remote settings ask nothing of the host", HostActivity.calls().isEmpty());
    }

    private static void remoteSound() throws Exception {
        // A fresh install: no best score yet, so the remote defaults are taken once.
        CallCPlus.scynRemoteSound(0, 1);
        Map<String, String> stored = storedSettings();
        checkEquals("remote music default taken", "0", stored.get("key_Setting_Continue_PlayMusic"));
        checkEquals("remote pick sound default taken", "1", stored.get("key_Setting_PlaySound_SelectBlock"));
        checkEquals("remote sound marked as taken", "true", stored.get("key_Setting_RemoteSound_SetDone"));

        CallCPlus.scynHighestScore(500);
        CallCPlus.scynRemoteSound(1, 0);
        stored = storedSettings();
        checkEquals("a later remote music default is ignored", "0", stored.get("key_Setting_Continue_PlayMusic"));
        checkEquals("a later pick sound default is ignored", "1", stored.get("key_Setting_PlaySound_SelectBlock"));
    }

    private static void adClicks() throws Exception {
        check("not playing before the menu was left", !CallCPlus.userPlayingScenceVexel());
        CallCPlus.setNumOfLimitClickToDay(12);
        long before = System.currentTimeMillis() / 1000;
        for (int click = 1; click <= 9; click++) {
            CallCPlus.increaseAndDetechBeAds();
        }
        checkEquals("clicks 1 to 9 leave the ads alone", 0, HostActivity.calls("beAdmobFunc").size());
        CallCPlus.increaseAndDetechBeAds();
        checkEquals("the tenth click hides the ads", 1, HostActivity.calls("beAdmobFunc").size());
        Map<String, String> stored = storedSettings();
        checkEquals("ten clicks counted today", "10", stored.get("Key_NumOfClicksToDay"));
        long hiddenAt = Long.parseLong(stored.getOrDefault("key_TimeTempbeAdmob", "0"));
        check("the hiding time is now (" + hiddenAt + ")",
                hiddenAt >= before && hiddenAt <= System.currentTimeMillis() / 1000 + 1);
        check("the ads stay hidden within the hour", !CallCPlus.checkToUnbeAdmob());

        CallCPlus.increaseAndDetechBeAds();
        checkEquals("the eleventh click is under the daily limit", 1, HostActivity.calls("beAdmobFunc").size());
        CallCPlus.increaseAndDetechBeAds();
        checkEquals("the twelfth click reaches the daily limit", 2, HostActivity.calls("beAdmobFunc").size());
        for (HostActivity.Call call : HostActivity.calls("beAdmobFunc")) {
            checkEquals("beAdmobFunc is called on the calling thread", "main", call.thread);
        }

        CallCPlus.setTimeForBeAds();
        check("a hiding started by the host keeps the ads hidden", !CallCPlus.checkToUnbeAdmob());
    }

    private static void timeTick() {
        long tick = CallCPlus.getTimeTick();
        long now = System.currentTimeMillis() / 1000;
        check("getTimeTick " + tick + " is the time in seconds (" + now + ")", Math.abs(tick - now) <= 2);
    }

    private static void withoutScene() {
        check("no game is over before one was played", !CallCPlus.isGameOver());
        CallCPlus.saveDataGameOnLocal();
        check("saving without a game scene writes no snapshot", !new File(dataDir, "dataGameStorage.plist").exists());
        CallCPlus.loadDataGameOnLocal();
        CallCPlus.unblockGameOver();
        CallCPlus.fullAdmobClosed();
        CallCPlus.bannerRecieved();
        CallCPlus.rewardForUser();
        UnityAdsJNI.reward("placement-ưu-đãi-🎁");
        UnityAdsJNI.reward(null);
        LeaderBoard.sentScoreSuccess(false);
        LeaderBoard.sentScoreSuccess(true);
        check("no game-over state after the entry points", !CallCPlus.isGameOver());
    }

    private static void everyHostMethod() {
        List<String> expected = Arrays.asList(
                "beAdmobFunc[]", "moveBannerToTop[]", "moveBannerToBottom[]", "sendNewRequestBannerAdmob[]",
                "showBannerAdmob[]", "hideBanner[]", "showInterstitialAdmob[]", "showRewardedVideo[]",
                "isAdmobFullLoaded[]", "isRewardVideoLoaded[]", "isBannerRecivedAndShow[]", "getScreenRateGame[]",
                "submitScore[1234]", "showLeaderboards[]", "showAchievement[]",
                "reportAchievement[achievement_nice_player, 7.5]", "setupGAJNI[UA-test-1]",
                "trackSceneJNI[Menu Vexel Screen]", "trackEventJNI[MenuScene, Play Game, Play Game]", "rateGame[]",
                "shareFB[Tôi được 1200 điểm 🎉]");
        checkEquals("every host method is found", expected.size(), NativeProbe.callEveryHostMethod());
        List<String> recorded = new java.util.ArrayList<>();
        for (HostActivity.Call call : HostActivity.calls()) {
            recorded.add(call.name + call.args);
        }
        checkEquals("every host method got its arguments", expected, recorded);
    }

    private static void missingMethods() {
        HostActivity.screenRateGame = 0.5f;
        checkEquals("a present float method answers", 0.5f, NativeProbe.hostFloat("getScreenRateGame", 1.0f));
        checkEquals("a missing float method gives the default", 1.0f,
                NativeProbe.hostFloat("getScreenRateGameMissing", 1.0f));
        check("a missing boolean method gives the default", NativeProbe.hostBool("isNoSuchAdLoaded", true));
        check("a method under the wrong signature is not found",
                !NativeProbe.hostCallFound("com/vexel/game/HostActivity", "getScreenRateGame", "()Z"));
        check("a class the host lacks is not found",
                !NativeProbe.hostCallFound("com/vexel/game/NoSuchActivity", "beAdmobFunc", "()V"));
        check("a present void method is found",
                NativeProbe.hostCallFound("com/vexel/game/HostActivity", "beAdmobFunc", "()V"));

        HostActivity.admobFullLoaded = true;
        HostActivity.throwFrom = "isAdmobFullLoaded";
        check("a throwing host method gives the default", !NativeProbe.hostBool("isAdmobFullLoaded", false));
        HostActivity.throwFrom = "";
        check("the same method answers once it stops throwing", NativeProbe.hostBool("isAdmobFullLoaded", false));
        // With an exception left pending, this call would fail under -Xcheck:jni and throw here.
        check("the JVM is usable after the failed lookups", CallCPlus.getTimeTick() > 0);
    }

    private static void strings() {
        List<String> samples = Arrays.asList(
                "",
                "plain ASCII",
                "Tiếng Việt: ăâđêôơư ạảãáà Ỹỹ",
                "emoji 😀🎉 and a clef 𝄞 outside the BMP",
                "NUL\u0000inside",
                "quote \" backslash \\ newline \n",
                "x".repeat(5000) + "é");
        for (String text : samples) {
            String label = "\"" + (text.length() > 40 ? text.substring(0, 40) + "..." : text) + "\"";
            checkEquals("round trip of " + label, text, NativeProbe.echoThroughHost(text));
            List<HostActivity.Call> echoes = HostActivity.calls("echoText");
            check("host got " + label, !echoes.isEmpty() && text.equals(echoes.get(echoes.size() - 1).args.get(0)));
            check("game holds standard UTF-8 of " + label,
                    Arrays.equals(text.getBytes(StandardCharsets.UTF_8), NativeProbe.utf8Of(text)));
            check("shareFB reached with " + label, NativeProbe.shareThroughHost(text));
            List<HostActivity.Call> shares = HostActivity.calls("shareFB");
            check("shareFB got " + label, !shares.isEmpty() && text.equals(shares.get(shares.size() - 1).args.get(0)));
        }
        checkEquals("an unpaired surrogate becomes U+FFFD", "a\uFFFDb", NativeProbe.echoThroughHost("a\uD83Db"));
    }

    private static void nativeThread() {
        HostActivity.rewardVideoLoaded = true;
        for (int round = 1; round <= 2; round++) {
            HostActivity.clear();
            String text = "luồng thứ " + round + " 🧵";
            checkEquals("native thread round " + round, "true|" + text,
                    NativeProbe.callFromNativeThread(text, 700 + round));
            List<HostActivity.Call> scores = HostActivity.calls("submitScore");
            check("submitScore from the native thread, round " + round,
                    scores.size() == 1 && scores.get(0).args.get(0).equals(700 + round));
            for (HostActivity.Call call : HostActivity.calls()) {
                checkEquals(call.name + " runs on the attached native thread", "vexel-native", call.thread);
            }
            boolean stillAttached = false;
            for (Thread thread : Thread.getAllStackTraces().keySet()) {
                stillAttached |= thread.getName().equals("vexel-native");
            }
            check("the native thread is detached when it ends, round " + round, !stillAttached);
        }
    }

    private static int linesWith(String text, String part) {
        int count = 0;
        for (String line : text.split("\n")) {
            if (line.contains(part)) {
                count++;
            }
        }
        return count;
    }

    private static void failedLookupOnce() {
        check("capture started", NativeProbe.startCapturingStderr());
        for (int call = 1; call <= 5; call++) {
            check("a method the host lacks stays missing, call " + call,
                    !NativeProbe.hostBool("isBannerGoneAndShown", false));
        }
        String log = NativeProbe.stopCapturingStderr();
        checkEquals("the failed lookup is logged once, not at every call", 1,
                linesWith(log, "isBannerGoneAndShown"));
        HostActivity.bannerRecivedAndShow = true;
        check("a present method still answers", NativeProbe.hostBool("isBannerRecivedAndShow", false));
        // With an exception left pending, this call would fail under -Xcheck:jni and throw here.
        check("the JVM is usable after the skipped calls", CallCPlus.getTimeTick() > 0);
    }

    private static void offMainThread() throws Exception {
        boolean before = CallCPlus.getKeepHideBanana();
        boolean[] seen = new boolean[1];
        check("capture started", NativeProbe.startCapturingStderr());
        Thread other = new Thread(() -> {
            for (int call = 0; call < 3; call++) {
                CallCPlus.setKeepHideBanana(!before);
                seen[0] = CallCPlus.getKeepHideBanana();
            }
        }, "second-host-thread");
        other.start();
        other.join();
        CallCPlus.setKeepHideBanana(before); // from the main thread: no warning
        String log = NativeProbe.stopCapturingStderr();
        check("a call from another thread still acts at once", seen[0] == !before);
        checkEquals("keep-hide-banana as it was", before, CallCPlus.getKeepHideBanana());
        checkEquals("setKeepHideBanana is reported once", 1,
                linesWith(log, "CallCPlus.setKeepHideBanana was called off the game's main thread"));
        checkEquals("getKeepHideBanana is reported once", 1,
                linesWith(log, "CallCPlus.getKeepHideBanana was called off the game's main thread"));
        checkEquals("nothing else is reported", 2, linesWith(log, "off the game's main thread"));
    }
}
