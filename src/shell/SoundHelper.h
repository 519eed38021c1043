// The single gate between the game and the engine's audio service: it remembers the current
// background track and makes every play request obey the player's music and sound settings.
// Static members only; main thread only. Stop, pause and resume do not look at the settings, so
// the application can always silence the music when it goes to the background.
#pragma once

#include "engine/base/ProcessValue.h"

#include <string>

class SoundHelper
{
public:
    static constexpr float kEffectPitch = 1.0f;
    static constexpr float kEffectPan = 0.0f; // centred
    static constexpr float kEffectGain = 1.0f;

    // Makes `path` the current track; playback does not change.
    static void setCurrentBackground(const std::string& path);
    static const std::string& getCurrentBackground() { return _currentSound; }
    // Plays the current track when music is on and nothing is playing, looping when the
    // "continue play music" setting says so. Calling it again never restarts a playing track.
    static void playBackground();
    // A new path: plays it looping when music is on, and makes it current either way.
    // The current path: does nothing, even when the music is stopped.
    static void playBackground(const std::string& path);
    // Stops the music, keeping its data loaded for the next play.
    static void stopBackground();
    // Named by the behaviour; the game calls neither (tests do).
    static void pauseBackground();
    static void resumeBackground();
    // Plays `path` once, at normal pitch, centred and at full gain, when sound effects are on.
    static void playEffect(const std::string& path);

private:
    static engine::ProcessValue<std::string> _currentSound;
};
