package com.vexel.game;

/**
 * Test-only natives (libvexel_host_probe.so) that reach a host bridge of the game's own kind
 * directly: calls of host methods that do not exist, string round trips and calls from a
 * native thread; and a capture of the process's standard error, where the game logs.
 */
public final class NativeProbe {
    private NativeProbe() {}

    /** Whether the bridge found and called className.method(signature) with no arguments. */
    public static native boolean hostCallFound(String className, String method, String signature);
    /** The game's boolean wrapper on HostActivity.method()Z with its default. */
    public static native boolean hostBool(String method, boolean defaultValue);
    /** The game's float wrapper on HostActivity.method()F with its default. */
    public static native float hostFloat(String method, float defaultValue);
    /** Calls every host method of the game once, with sample arguments; returns how many were found. */
    public static native int callEveryHostMethod();
    /** The text through the game's UTF-8 and HostActivity.echoText and back; null on failure. */
    public static native String echoThroughHost(String text);
    /** Whether HostActivity.shareFB was called with the text. */
    public static native boolean shareThroughHost(String text);
    /** The text as the game holds it: its UTF-8 bytes. */
    public static native byte[] utf8Of(String text);
    /**
     * From a new native thread: submitScore(score), isRewardVideoLoaded() and echoText(text);
     * returns "<loaded>|<echo>", or "failed" when a call was not made.
     */
    public static native String callFromNativeThread(String text, int score);

    /** Sends the process's standard error to a file until stopCapturingStderr; false if already. */
    public static native boolean startCapturingStderr();
    /** What was written to standard error since the start (and passes it on). */
    public static native String stopCapturingStderr();
}
