package com.vexel.game;

import static com.vexel.game.EngineDriver.FRAME;
import static com.vexel.game.EngineDriver.px;
import static com.vexel.game.EngineDriver.py;
import static com.vexel.game.EngineDriver.read;
import static com.vexel.game.EngineDriver.steps;

import com.vexel.engine.VexelEngine;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.Random;

/**
 * The host's entry points around the end of a game, in a real JVM with the game started through
 * the engine's entry: the save request while the menu shows and after a game over, the
 * end-game popup's buttons blocked by a screenshot until unblockGameOver, and both reward
 * entry points continuing a finished game. Blocks are dropped by touches at random places until
 * nothing fits.
 *
 * Usage: GameOverHostTest &lt;libvexel.so&gt; &lt;writable directory&gt;
 */
public final class GameOverHostTest {
    private static final int WIDTH = 1080;
    private static final int HEIGHT = 1620;
    private static final float[] SLOTS_X = {313.0f, 768.0f, 1223.0f};
    private static final float TRAY_Y = 432.0f;
    // Design points of the end-game popup's tiles around the centre (768, 1152).
    private static final float SCREENSHOT_X = 768.0f - 249.5f;
    private static final float SCREENSHOT_Y = 1152.0f - 249.0f;
    private static final float REPLAY_X = 768.0f + 249.5f;
    private static final float REPLAY_Y = 1152.0f + 249.0f;
    private static final float PLAY_X = 768.0f;
    private static final float PLAY_Y = 1477.0f;

    private static final Random random = new Random(12);
    private static int failed = 0;
    private static int passed = 0;

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: GameOverHostTest <libvexel.so> <writable directory>");
            System.exit(2);
        }
        Path dir = Paths.get(args[1]).toAbsolutePath();
        Files.createDirectories(dir);
        System.load(new File(args[0]).getAbsolutePath());
        HostActivity.rewardVideoLoaded = true;
        check("the writable directory is taken", VexelEngine.setWritableDirectory(dir.toString() + "/"));
        check("the game launches", VexelEngine.surfaceChanged(WIDTH, HEIGHT));
        steps(120);
        Path tiles = dir.resolve("dataTitleUpStorage.plist");
        Path blocks = dir.resolve("dataGameStorage.plist");

        // The menu shows and no game scene exists: the save request writes nothing.
        CallCPlus.saveDataGameOnLocal();
        check("no snapshot is saved while the menu shows", !Files.exists(tiles) && !Files.exists(blocks));
        CallCPlus.unblockGameOver();
        check("unblockGameOver without an end-game popup changes nothing", !CallCPlus.isGameOver());

        tap(PLAY_X, PLAY_Y);
        steps(120);
        check("play leads to the game", CallCPlus.userPlayingScenceVexel());
        dropOnce();
        CallCPlus.saveDataGameOnLocal();
        check("a game in progress is saved on request", Files.exists(tiles) && Files.exists(blocks));

        // The first game over: the popup discards the snapshot (its digests go), and the save
        // request keeps it so: it writes nothing.
        check("the first game ends", playUntilGameOver());
        steps(30);
        VexelEngine.enterBackground(); // the settings on disk
        VexelEngine.enterForeground();
        String settings = read(dir.resolve("settings.plist"));
        check("the end-game popup discards the snapshot",
                settings.contains("<key>arrayTileUIMD5</key>\n\t<string></string>")
                        && settings.contains("<key>arrayBlockMD5</key>\n\t<string></string>"));
        byte[] tilesBefore = Files.readAllBytes(tiles);
        byte[] blocksBefore = Files.readAllBytes(blocks);
        CallCPlus.saveDataGameOnLocal();
        check("no snapshot is saved after a game over",
                java.util.Arrays.equals(tilesBefore, Files.readAllBytes(tiles))
                        && java.util.Arrays.equals(blocksBefore, Files.readAllBytes(blocks)));

        // Screenshot: the scene shares its picture after the next frame; replay waits for
        // unblockGameOver.
        HostActivity.clear();
        tap(SCREENSHOT_X, SCREENSHOT_Y);
        steps(2);
        List<HostActivity.Call> shares = HostActivity.calls("shareFB");
        check("the screenshot is shared once", shares.size() == 1);
        check("the shared file is savefile1.png in the writable directory",
                shares.size() == 1 && String.valueOf(shares.get(0).args.get(0)).equals(dir + "/savefile1.png")
                        && Files.exists(dir.resolve("savefile1.png")));
        tap(REPLAY_X, REPLAY_Y);
        steps(30);
        check("replay does nothing until unblockGameOver", CallCPlus.isGameOver());
        CallCPlus.unblockGameOver();
        tap(REPLAY_X, REPLAY_Y);
        steps(30);
        check("after unblockGameOver replay starts a new game", !CallCPlus.isGameOver());

        // Each reward entry point continues a finished game.
        check("the second game ends", playUntilGameOver());
        steps(30);
        CallCPlus.rewardForUser();
        check("rewardForUser continues the game", !CallCPlus.isGameOver());
        steps(30);
        check("the continued game ends", playUntilGameOver());
        steps(30);
        UnityAdsJNI.reward("rewardedVideo");
        check("UnityAdsJNI.reward continues the game", !CallCPlus.isGameOver());
        steps(30);

        check("shutdown saves the settings", VexelEngine.shutdown());
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }

    // Drops blocks at random places until nothing fits; false when the game never ended.
    private static boolean playUntilGameOver() {
        for (int attempt = 0; attempt < 4000 && !CallCPlus.isGameOver(); attempt++) {
            dropOnce();
        }
        return CallCPlus.isGameOver();
    }

    // Drags a block of the tray to a random point over the board and lets go.
    private static void dropOnce() {
        float fromX = SLOTS_X[random.nextInt(SLOTS_X.length)];
        float toX = 118.0f + random.nextFloat() * 1300.0f;
        float toY = 390.0f + random.nextFloat() * 1300.0f;
        VexelEngine.touchBegan(0, px(fromX), py(TRAY_Y));
        for (int i = 1; i <= 6; i++) {
            VexelEngine.step(FRAME);
            VexelEngine.touchMoved(0, px(fromX + (toX - fromX) * i / 6), py(TRAY_Y + (toY - TRAY_Y) * i / 6));
        }
        steps(10);
        VexelEngine.touchEnded(0, px(toX), py(toY));
        steps(50); // the block flies home or the wave runs out; a new set flies in
    }

    private static void tap(float x, float y) {
        VexelEngine.touchBegan(0, px(x), py(y));
        VexelEngine.step(FRAME);
        VexelEngine.touchEnded(0, px(x), py(y));
        VexelEngine.step(FRAME);
    }

    private static void check(String what, boolean ok) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }
}
