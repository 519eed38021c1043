// The game on the Linux desktop: sets the writable directory, brings up the engine's run loop
// (a window, or an off-screen target when headless), the sound device and the desktop stand-in
// for the host with its local game service, starts the game through GameApplication, and saves
// the game in progress when the window closes or loses focus, as the host does on a phone. The
// built-in player, the trace of --autoplay and --trace and the replay keys hang off the same
// loop, and so does the record of every finished game for the service's leaderboard.
//
// It owns the trace, the player and the record of finished games, and shares the game service
// with the host; the scene belongs to the director.
#pragma once

#include "KeyboardPlay.h"
#include "LauncherOptions.h"
#include "PlayObservers.h"

#include "app/GameApplication.h"

#include <memory>

class AutoPlayer;
class FinishedGames;
class GameTrace;
class SceneInterface;
class SceneVexel;

namespace engine {
class EventListenerKeyboard;
}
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
    bool launch();
    void enterBackground();
    void enterForeground();
    void quit();
    void afterFrame();
    // Notes a new scene on stage in the trace, and has the trace and the record of finished
    // games watch the game scene once it exists.
    void watchScenes();
    // The live game layer, or nullptr.
    static SceneVexel* scene();

    LauncherOptions _options;
    GameApplication _application;
    std::shared_ptr<platform::LocalGameService> _gameService;
    std::unique_ptr<GameTrace> _trace;
    std::unique_ptr<FinishedGames> _finishedGames;
    PlayObservers _observers; // the trace and the record of finished games
    std::unique_ptr<AutoPlayer> _player;
    KeyboardPlay _keyboard;
    bool _launchFailed = false;
    SceneInterface* _layerOnStage = nullptr; // compared only, never dereferenced after a change
    bool _gameWatched = false;
};
