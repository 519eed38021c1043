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
import java.util.Arrays;
import java.util.List;

/**
 * The whole game inside a real JVM, started through the engine's own entry as a host starts it:
 * a writable directory of the host's choosing, a headless surface, frames, touches and the
 * lifecycle. Two runs share the directory:
 *
 * <ul>
 *   <li>"play": starts on the menu, presses play, drops one block by touch, saves the game as the host does
 *       on leaving the screen and goes to the background (the settings must be on disk; a save that
 *       cannot be written, tried first, must make the background answer false);</li>
 *   <li>"restore": a new process starts again on the same directory and must find the same
 *       game: saving it at once writes back exactly the snapshot the first run left.</li>
 * </ul>
 *
 * Usage: GameRunTest play|restore &lt;libvexel.so&gt; &lt;writable directory&gt;
 */
public final class GameRunTest {
    // 1080 x 1620 pixels shows the 1536 x 2304 design area at 0.703125 with no bars.
    private static final int WIDTH = 1080;
    private static final int HEIGHT = 1620;
    // Design points (y up): the middle tray slot, and where the finger lets go so that the
    // lifted block lands near the middle of the empty board.
    private static final float TRAY_X = 768.0f;
    private static final float TRAY_Y = 432.0f;
    private static final float DROP_Y = 940.0f;
    // The menu's play button.
    private static final float PLAY_X = 768.0f;
    private static final float PLAY_Y = 1477.0f;

    private static int failed = 0;

    public static void main(String[] args) throws Exception {
        if (args.length != 3 || !(args[0].equals("play") || args[0].equals("restore"))) {
            System.err.println("usage: GameRunTest play|restore <libvexel.so> <writable directory>");
            System.exit(2);
        }
        if (System.getenv("VEXEL_DATA_DIR") != null) {
            System.err.println("GameRunTest: VEXEL_DATA_DIR must not be set; the host chooses the directory");
            System.exit(2);
        }
        Path dir = Paths.get(args[2]).toAbsolutePath();
        Files.createDirectories(dir);
        System.load(new File(args[1]).getAbsolutePath());

        check("the writable directory is taken", VexelEngine.setWritableDirectory(dir.toString() + "/"));
        check("the game launches on the first surface size", VexelEngine.surfaceChanged(WIDTH, HEIGHT));
        check("the directory is refused once launched", !VexelEngine.setWritableDirectory("/tmp/elsewhere/"));
        // Keeping the screen on is the host's window flag: the launch asks for it once, on the
        // game's thread.
        List<HostActivity.Call> keepOn = HostActivity.calls("keepScreenOn");
        check("the launch asks the host to keep the screen on", keepOn.size() == 1
                && Boolean.TRUE.equals(keepOn.get(0).args.get(0))
                && keepOn.get(0).thread.equals(Thread.currentThread().getName()));
        steps(120);
        if (args[0].equals("play")) {
            play(dir);
        } else {
            restore(dir);
        }
        check("shutdown saves the settings", VexelEngine.shutdown());
        System.out.println(args[0] + ": " + (failed == 0 ? "passed" : failed + " failed"));
        System.exit(failed == 0 ? 0 : 1);
    }

    private static void play(Path dir) throws Exception {
        check("a fresh directory holds no snapshot", !Files.exists(dir.resolve("dataTitleUpStorage.plist")));
        // No game in progress: the menu is showing; its play button leads to the game.
        check("the menu is not the game", !CallCPlus.userPlayingScenceVexel());
        VexelEngine.touchBegan(0, px(PLAY_X), py(PLAY_Y));
        VexelEngine.step(FRAME);
        VexelEngine.touchEnded(0, px(PLAY_X), py(PLAY_Y));
        check("play takes the player into the game", CallCPlus.userPlayingScenceVexel());
        steps(120);
        // A save that cannot be written (a directory where the board goes) is reported by the
        // background that follows it. The new game's own save may still be on its way to the
        // disk; the host's request returns once it is there, so it is not in the way.
        CallCPlus.saveDataGameOnLocal();
        Path inTheWay = dir.resolve("dataTitleUpStorage.plist.new");
        Files.createDirectory(inTheWay);
        VexelEngine.touchBegan(0, px(TRAY_X), py(TRAY_Y));
        for (int i = 1; i <= 10; i++) {
            VexelEngine.step(FRAME);
            VexelEngine.touchMoved(0, px(TRAY_X), py(TRAY_Y + (DROP_Y - TRAY_Y) * i / 10));
        }
        VexelEngine.touchEnded(0, px(TRAY_X), py(DROP_Y));
        steps(120);
        CallCPlus.saveDataGameOnLocal();
        check("the background reports the failed save", !VexelEngine.enterBackground());
        VexelEngine.enterForeground();
        Files.delete(inTheWay);
        // What the host does when the game leaves the screen: save the game, then background.
        CallCPlus.saveDataGameOnLocal();
        check("the background saves the settings", VexelEngine.enterBackground());
        VexelEngine.step(FRAME);
        String tiles = read(dir.resolve("dataTitleUpStorage.plist"));
        check("the dropped block's tiles are in the snapshot", tiles.contains("<key>colorType</key>"));
        String settings = read(dir.resolve("settings.plist"));
        check("the settings file holds the score of the game in progress", settings.contains("key_Vexel10"));
        VexelEngine.enterForeground();
        VexelEngine.step(FRAME);
    }

    private static void restore(Path dir) throws Exception {
        byte[] blocks = Files.readAllBytes(dir.resolve("dataGameStorage.plist"));
        byte[] tiles = Files.readAllBytes(dir.resolve("dataTitleUpStorage.plist"));
        check("the restored game is not over", !CallCPlus.isGameOver());
        CallCPlus.saveDataGameOnLocal();
        check("the restored tray is the saved one",
              Arrays.equals(blocks, Files.readAllBytes(dir.resolve("dataGameStorage.plist"))));
        check("the restored board is the saved one",
              Arrays.equals(tiles, Files.readAllBytes(dir.resolve("dataTitleUpStorage.plist"))));
        VexelEngine.backKey();
        steps(10);
    }

    private static void check(String what, boolean ok) {
        if (!ok) {
            failed++;
            System.err.println("FAILED: " + what);
        }
    }
}
