package com.vexel.engine;

/**
 * The engine's entry for a host that owns the frame loop and the surface. Load libvexel.so
 * first (System.loadLibrary("vexel")), then, all on the thread that runs the game:
 *
 * <ol>
 *   <li>{@link #setWritableDirectory} (and {@link #setResourceDirectory} when the resources are
 *       not beside the library), before anything else;</li>
 *   <li>{@link #surfaceChanged} with the surface size in pixels: the first call launches the
 *       game, later ones resize it;</li>
 *   <li>{@link #step} once per frame; the touch and back-key calls as input arrives;</li>
 *   <li>{@link #enterBackground} and {@link #enterForeground} around the app leaving the
 *       screen; {@link #shutdown} before the process ends.</li>
 * </ol>
 */
public final class VexelEngine {
    private VexelEngine() {}

    /** False when refused: empty, or after the launch. */
    public static native boolean setWritableDirectory(String path);

    public static native void setResourceDirectory(String path);

    /** False for a size below 1 x 1 or when the game could not launch. */
    public static native boolean surfaceChanged(int width, int height);

    /** One frame; 0 or less steps by the game's frame interval (1/60 s). */
    public static native void step(double seconds);

    /** Touch positions are surface pixels, y down from the top-left corner. */
    public static native void touchBegan(int id, float x, float y);

    public static native void touchMoved(int id, float x, float y);

    public static native void touchEnded(int id, float x, float y);

    public static native void touchCancelled(int id, float x, float y);

    public static native void backKey();

    /**
     * Pauses the game and saves the settings; false when they could not be saved, or when the
     * last save of the game in progress (CallCPlus.saveDataGameOnLocal) failed.
     */
    public static native boolean enterBackground();

    public static native void enterForeground();

    /**
     * Saves the settings and stops the game; false when they could not be saved, or when the last
     * save of the game in progress failed.
     */
    public static native boolean shutdown();
}
