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
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * Quick flicks from the host, in a real JVM with the game started through the engine's entry:
 * a block on offer is pressed, slid 20 points within 1 to 8 frames and let go while it still
 * grows from its tray size. After each flick the host's save request writes the board, and the
 * board must hold one tile per cell: a drop adds exactly the tiles of the block it took from the
 * tray, on cells of their own.
 *
 * Usage: FlickHostTest &lt;libvexel.so&gt; &lt;writable directory&gt;
 */
public final class FlickHostTest {
    private static final int WIDTH = 1080;
    private static final int HEIGHT = 1620;
    // The tray's slots in design points, and their x in the tray's own coordinates (as saved).
    private static final float[] SLOTS_X = {313.0f, 768.0f, 1223.0f};
    private static final int[] SLOTS_SAVED_X = {-455, 0, 455};
    private static final float TRAY_Y = 392.0f;
    private static final float TRAVEL = 20.0f;
    private static final float PLAY_X = 768.0f;
    private static final float PLAY_Y = 1477.0f;
    // Tiles of each block shape, by blockType: Square2, Square3, Corner3, Corner5, Line2 to
    // Line5, Single.
    private static final int[] TILES_OF_SHAPE = {4, 9, 3, 5, 2, 3, 4, 5, 1};

    // A dictionary holding no other: one block or one tile.
    private static final Pattern DICT = Pattern.compile("<dict>((?:(?!<dict>).)*?)</dict>", Pattern.DOTALL);
    private static int failed = 0;
    private static int drops = 0;

    public static void main(String[] args) throws Exception {
        if (args.length != 2) {
            System.err.println("usage: FlickHostTest <libvexel.so> <writable directory>");
            System.exit(2);
        }
        Path dir = Paths.get(args[1]).toAbsolutePath();
        Files.createDirectories(dir);
        System.load(new File(args[0]).getAbsolutePath());
        check("the writable directory is taken", VexelEngine.setWritableDirectory(dir.toString() + "/"));
        check("the game launches", VexelEngine.surfaceChanged(WIDTH, HEIGHT));
        steps(120);
        VexelEngine.touchBegan(0, px(PLAY_X), py(PLAY_Y));
        VexelEngine.step(FRAME);
        VexelEngine.touchEnded(0, px(PLAY_X), py(PLAY_Y));
        steps(120);
        check("play leads to the game", CallCPlus.userPlayingScenceVexel());

        Path blocksFile = dir.resolve("dataGameStorage.plist");
        Path tilesFile = dir.resolve("dataTitleUpStorage.plist");
        // Three rounds of a flick on each slot, each held a different number of frames.
        for (int round = 0; round < 3 && !CallCPlus.isGameOver(); round++) {
            for (int slot = 0; slot < 3 && !CallCPlus.isGameOver(); slot++) {
                CallCPlus.saveDataGameOnLocal();
                int shape = shapeInSlot(read(blocksFile), SLOTS_SAVED_X[slot]);
                List<String> before = cells(read(tilesFile));
                int frames = 1 + (3 * round + slot) % 8;
                flick(SLOTS_X[slot], frames);
                steps(60);
                if (CallCPlus.isGameOver()) {
                    break;
                }
                CallCPlus.saveDataGameOnLocal();
                List<String> after = cells(read(tilesFile));
                String flick = "flick " + round + "." + slot + " held " + frames + " frames";
                check(flick + ": one tile per cell " + after, new HashSet<>(after).size() == after.size());
                int added = after.size() - before.size();
                // A drop that completes lines takes away at least ten tiles, more than any block
                // brings: a board that grew took exactly the block's tiles.
                if (added > 0) {
                    drops++;
                    check(flick + ": the board took the " + (shape < 0 ? "?" : TILES_OF_SHAPE[shape])
                                    + " tiles of shape " + shape + ", not " + added,
                            shape >= 0 && added == TILES_OF_SHAPE[shape]);
                    Set<String> taken = new HashSet<>(before);
                    for (String cell : after) {
                        if (!before.contains(cell)) {
                            check(flick + ": " + cell + " was free", taken.add(cell));
                        }
                    }
                }
            }
        }
        check("some flicks landed (" + drops + ")", drops >= 2);
        check("shutdown saves the settings", VexelEngine.shutdown());
        System.out.println("flicks: " + (failed == 0 ? "passed" : failed + " failed") + ", " + drops + " landed");
        System.exit(failed == 0 ? 0 : 1);
    }

    // Press on the slot, slide TRAVEL points up over `frames` frames, let go.
    private static void flick(float x, int frames) {
        VexelEngine.touchBegan(0, px(x), py(TRAY_Y));
        for (int i = 1; i <= frames; i++) {
            VexelEngine.step(FRAME);
            VexelEngine.touchMoved(0, px(x), py(TRAY_Y + TRAVEL * i / frames));
        }
        VexelEngine.touchEnded(0, px(x), py(TRAY_Y + TRAVEL));
    }

    // The shape saved at the slot's x, or -1 when the slot is empty.
    private static int shapeInSlot(String blocks, int slotX) {
        Matcher dict = DICT.matcher(blocks);
        while (dict.find()) {
            double x = number(dict.group(1), "x");
            if (!Double.isNaN(x) && Math.round(x) == slotX) {
                return (int) number(dict.group(1), "blockType");
            }
        }
        return -1;
    }

    // The saved tiles' cells as "x,y", in file order.
    private static List<String> cells(String tiles) {
        List<String> cells = new ArrayList<>();
        Matcher dict = DICT.matcher(tiles);
        while (dict.find()) {
            double x = number(dict.group(1), "posInBoardX");
            double y = number(dict.group(1), "posInBoardY");
            // The root dictionary of an empty board holds no tile.
            if (!Double.isNaN(x) && !Double.isNaN(y)) {
                cells.add((int) x + "," + (int) y);
            }
        }
        return cells;
    }

    private static double number(String fields, String key) {
        Matcher value = Pattern.compile("<key>" + key + "</key>\\s*<(?:integer|real)>([^<]*)<").matcher(fields);
        return value.find() ? Double.parseDouble(value.group(1)) : Double.NaN;
    }

    private static void check(String what, boolean ok) {
        if (!ok) {
            failed++;
            System.err.println("FAILED: " + what);
        }
    }
}
