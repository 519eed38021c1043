package com.vexel.game;

/** The host's video-ad class: reports a watched video to the game. */
public final class UnityAdsJNI {
    private UnityAdsJNI() {}

    public static native void reward(String placementId);
}
