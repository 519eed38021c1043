package com.vexel.game;

import com.vexel.engine.VexelEngine;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * How the Java host tests drive the game: frames of 1/60 s, and design points of the
 * 1536 x 2304 layout turned into pixels of the 1080-wide surface they start (y grows downwards
 * on the surface, upwards in the design).
 */
final class EngineDriver {
    static final float SCALE = 1080.0f / 1536.0f;
    static final double FRAME = 1.0 / 60.0;

    private EngineDriver() {}

    static void steps(int frames) {
        for (int i = 0; i < frames; i++) {
            VexelEngine.step(FRAME);
        }
    }

    static float px(float designX) {
        return designX * SCALE;
    }

    static float py(float designY) {
        return (2304.0f - designY) * SCALE;
    }

    static String read(Path path) throws Exception {
        return Files.exists(path) ? new String(Files.readAllBytes(path), "UTF-8") : "";
    }
}
