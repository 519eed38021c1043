// The desktop and headless run loop: brings up SDL, a render backend (a real window, or an
// off-screen target when headless), the engine's View and the frame renderer, then drives the
// director one frame at a time until the window closes, Director::end() is called or a frame
// budget runs out.
//
// The game hooks in through callbacks rather than by subclassing, so that the launcher, the
// tests and the showcase program can each run the same loop with their own first scene. When a
// callback is left empty and an engine::Application exists, its matching method is called
// instead (launch, background, foreground).
//
// A window opens hidden and is shown with its first drawn frame, never black.
//
// Each frame: SDL events are translated (touches in design coordinates through the letterbox,
// the back key, focus changes, quit), the director steps by its animation interval, and the
// frame is presented. Headless runs step at the fixed interval as fast as they can; windowed
// runs pace themselves to the interval (vsync when available).
//
// A window resized to another frame size tells the application object, if there is one
// (Application::applicationScreenSizeChanged).
//
// Focus loss pauses the director, flushes the settings store and calls onEnterBackground;
// regaining focus resumes it and calls onEnterForeground. Closing the window, SDL_QUIT or
// Director::end() call onQuit, flush the settings store and return exit code 0.
//
// In a window, F11 switches between full screen and the window (the View refits as on any
// resize), and game controllers are opened once the first frame is on screen (scanning for
// them holds up nothing) and whenever one is plugged in; a headless run opens none.
#pragma once

#include "engine/backends/RendererChoice.h"
#include "engine/backends/WindowGeometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class FrameTimeRecorder;

struct RunOptions
{
    // No window: SDL's "offscreen" video driver with a hidden window, or a software surface when
    // even that is unavailable. Never needs a display.
    bool headless = false;
    // Window size in screen points (the drawable may have more pixels on HiDPI screens); the
    // headless target's size in pixels.
    int windowWidth = 768;
    int windowHeight = 1152;
    // What draws the window and why (chooseWindowRenderer() decides it from the system), said in
    // the log once a display is found; no effect headless.
    RendererChoice windowRenderer;
    // Where the window was left in an earlier run: used when it still lies on a connected
    // display, else the window opens centred at windowWidth x windowHeight (full screen as it
    // was, either way). Windowed runs only.
    std::optional<WindowGeometry> rememberedWindow;
    // Told where the window is at each loss of focus and when the run ends, so that the next run
    // can put it back there. Windowed runs only.
    std::function<void(const WindowGeometry&)> onWindowGeometry;
    // Empty: the application's (AppIdentity::windowTitle).
    std::string title;
    // What the one line that says no window could be opened (no display) tells the user to do.
    std::string noWindowAdvice = "run headless instead";
    // 0 = until the window closes or Director::end().
    uint64_t maxFrames = 0;
    // When set, a PNG (no alpha) of the last frame is written here on exit.
    std::string screenshotPath;
    // When set, the quads of the last frame are written here on exit (Renderer::writeLastFrameQuads),
    // for replaying the frame outside the engine.
    std::string quadDumpPath;
    // When set (not owned; it must outlive the run), each windowed frame's times go to it: its
    // end after the present, and the sleep before the next one. The frames of a window in the
    // background are not timed.
    FrameTimeRecorder* frameTimes = nullptr;
    // Opens the sound device (SDL_mixer) once the first frame is on screen, on a worker thread,
    // so that neither a slow device nor a missing one holds up the first frame.
    bool openAudio = false;
    // After SDL, the renderer and the View exist: the game sets its design resolution and runs
    // its first scene here.
    std::function<void()> onLaunch;
    // After every frame has been drawn and presented.
    std::function<void()> afterFrame;
    std::function<void()> onEnterBackground;
    std::function<void()> onEnterForeground;
    // Once, before the loop returns normally.
    std::function<void()> onQuit;
};

// Runs the loop; returns the process exit code: 0 on a normal end, 1 when SDL or every render
// backend failed to start (a window without a display: one error line, nothing launched) or the
// requested screenshot could not be written, or the application object (run without onLaunch)
// did not launch.
int runApp(const RunOptions& options);

} // namespace engine
