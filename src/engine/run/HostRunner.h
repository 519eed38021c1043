// The engine run by a host that owns the frame loop and the surface (an Android activity, the
// Java test host): the host hands in the writable directory, the surface size, each frame, the
// touches and the back key, and tells when the application leaves and re-enters the foreground.
// Nothing is drawn: the host's surface is its own, so the frames only advance the game.
//
// The launch runs the engine::Application once, on the first surface size. Entering the
// background pauses the director, saves the settings store and calls the application, as the
// desktop loop does. The natives drive the process-wide instance; tests make their own. Main
// thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/ProcessSingleton.h"

#include <map>
#include <optional>
#include <string>

namespace engine {

class HostRunner
{
public:
    static HostRunner* getInstance();
    // Installs the backends (installBackends).
    HostRunner();

    // Must come before the launch (the settings store binds to the directory on first use); a
    // later call is refused with a log line. False when refused or empty.
    [[nodiscard]] bool setWritableDirectory(const std::string& path);
    // Where the generated resources are; an empty path keeps the default lookup.
    void setResourceDirectory(const std::string& path);

    // The surface size in pixels. The first valid size makes the view and launches the
    // application; later ones resize the view and, when the size changed, tell the application
    // (applicationScreenSizeChanged). False for a size below 1 x 1 (ignored, logged) or when the
    // launch failed.
    [[nodiscard]] bool surfaceChanged(int width, int height);
    bool isLaunched() const { return _launched; }

    // One frame of `seconds`; 0 or less steps by the director's frame interval, and so does a
    // length that is no frame (not finite, or over kLongestFrameSeconds; one log line for a run
    // of them). Nothing happens before the launch, while in the background or after shutdown.
    void step(double seconds);
    static constexpr double kLongestFrameSeconds = 1.0;

    // Touches in surface pixels (y down from the top-left corner). Ignored before the launch.
    // A position that is not finite or lies more than the surface's size beyond it is not
    // passed on (one log line for a run of them): such a touch does not begin or move, and
    // ends where it last was.
    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    // A press and release of the back key.
    void backKey();

    // Both wait until the settings and every save handed to the disk writer are on disk (before
    // the launch too, for what the host's calls stored).
    // False when the settings could not be saved (they stay pending for the next save), or
    // when the application reports that its own last save failed.
    [[nodiscard]] bool enterBackground();
    void enterForeground();
    // Saves the settings and stops taking frames and input. False when the save failed, or
    // when the application reports that its own last save failed.
    [[nodiscard]] bool shutdown();

private:
    friend class engine::ProcessSingleton<HostRunner>;
    bool accepts(const char* what) const;
    // Hands over what the settings store holds unsaved and waits for the disk writer; false
    // when the settings could not be written.
    [[nodiscard]] static bool settingsWritten();
    // The touch in design points, or nullopt when its position cannot be believed.
    [[nodiscard]] std::optional<Vec2> touchInDesign(const char* what, float x, float y);
    // Where a touch that lifts ends, and forgets it; nullopt for one that never began.
    [[nodiscard]] std::optional<Vec2> touchLiftedAt(const char* what, int id, float x, float y);

    bool _launched = false;
    bool _launchFailed = false;
    bool _background = false;
    bool _shutDown = false;
    bool _refusingFrames = false;
    bool _refusingTouches = false;
    // The last believed position of every touch that is down, by id.
    std::map<int, Vec2> _touchesDown;
};

} // namespace engine
