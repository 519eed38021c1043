// The game on the Linux desktop: sets the writable directory, brings up the engine's run loop
// (a window, or an off-screen target when headless), the sound device and the desktop stand-in
// for the host with its local game service, starts the game through GameApplication, and saves
// the game in progress when the window closes or loses focus, as the host does on a phone. The
// built-in player, the trace of --autoplay and --trace, the frame times of --frame-times and the
// replay keys hang off the same loop, and so does the record of every finished game for the
// service's leaderboard.
//
// It owns the trace, the player, the frame times and the record of finished games, and shares
// the game service with the host; the scene belongs to the director.
#pragma once

#include "LauncherOptions.h"
#include "PlayObservers.h"

#include "app/GameApplication.h"

#include <memory>

class AutoPlayer;
class DesktopControls;
class FinishedGames;
class FrameMarks;
class GameTrace;
class WindowGeometryFile;
class SceneInterface;
class SceneVexel;

namespace engine {
class FrameTimeRecorder;
struct RunOptions;
} // namespace engine
namespace platform {
class HostBridge;
class LocalGameService;
} // namespace platform

class DesktopLauncher
{
public:
    explicit DesktopLauncher(LauncherOptions options);
    ~DesktopLauncher();
    DesktopLauncher(const DesktopLauncher&) = delete;
    DesktopLauncher& operator=(const DesktopLauncher&) = delete;

    // Runs until the window closes, the player is done or the frame budget ends; the process
    // exit code (0 on a normal end).
    int run();

    // Escape: the pause popup during play; closes the popup on show (the pause popup resumes,
    // the end-game popup stays).
    static void onBackKey();
    // The desktop stand-in for the host, answering through the game's entry points (a rewarded
    // video's reward, the share sheet closing) and the game's own popups (the leaderboard and
    // achievements of `service`, a toast for what the player is told); without a service it
    // makes its own.
    static std::unique_ptr<platform::HostBridge>
    makeHostBridge(std::shared_ptr<platform::LocalGameService> service = nullptr);

private:
    // Reads where the window was left (the size given on the command line wins) and has the run
    // keep where it is left this time.
    void rememberWindow(engine::RunOptions& run);
    bool launch();
    void enterBackground();
    void enterForeground();
    void quit();
    void afterFrame();
    // Writes the --frame-times file and logs its summary; false when it could not be written.
    bool writeFrameTimes() const;
    // Notes a new scene on stage in the trace, and has the trace (or the frame marks) and the
    // record of finished games watch the game scene once it exists.
    void watchScenes();
    // The live game layer, or nullptr.
    static SceneVexel* scene();

    LauncherOptions _options;
    GameApplication _application;
    std::shared_ptr<platform::LocalGameService> _gameService;
    std::unique_ptr<GameTrace> _trace;
    std::unique_ptr<engine::FrameTimeRecorder> _frameTimes;
    // Watches the game scene when frames are timed; it passes every call on to the trace.
    std::unique_ptr<FrameMarks> _marks;
    std::unique_ptr<FinishedGames> _finishedGames;
    PlayObservers _observers; // the trace (or the marks) and the record of finished games
    std::unique_ptr<AutoPlayer> _player;
    std::unique_ptr<DesktopControls> _controls;
    // Where the window was left, for the next run (windowed runs only).
    std::unique_ptr<WindowGeometryFile> _windowGeometry;
    bool _launchFailed = false;
    SceneInterface* _layerOnStage = nullptr; // compared only, never dereferenced after a change
    bool _watchingGame = false; // the observers are set on the game scene
};
