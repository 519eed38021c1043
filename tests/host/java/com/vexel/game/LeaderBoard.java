package com.vexel.game;

/** The host's leaderboard class: reports the outcome of a score submission to the game. */
public final class LeaderBoard {
    private LeaderBoard() {}

    public static native void sentScoreSuccess(boolean ok);
}
