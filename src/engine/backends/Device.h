// What the game asks of the device itself. Keeping the screen on is a request: the desktop
// stops the screen saver while the video system runs; a host that owns the screen is told by the
// game itself (the engine knows no host).
#pragma once

namespace engine {

class Device
{
public:
    static void setKeepScreenOn(bool on);
    static bool isKeepScreenOn();
};

} // namespace engine
