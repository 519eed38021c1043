// The application start: what the engine drives on every platform. At launch it brings up the
// process-wide services in a fixed order, fits the design resolution to the screen, preloads the
// shared resources, starts the music and opens the first scene; it pauses and restarts the music
// when the application leaves and re-enters the foreground. The desktop launcher and the JNI
// library both start the game through it. One instance per process; main thread only.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/run/Application.h"
#include "shell/SceneID.h"

#include <optional>

namespace engine {
class Scene;
}

class GameApplication : public engine::Application
{
public:
    // The rendering view's name when the launch has to make one.
    static constexpr const char* kViewName = "My Game";
    static constexpr double kFrameInterval = 1.0 / 60.0;
    static constexpr const char* kAtlas = "GameUI.plist";
    static constexpr const char* kBackgroundMusic = "Sounds/background.mp3";
    static constexpr const char* kClickSound = "Sounds/button_click.mp3";
    static constexpr const char* kTextPack = "Text/TextPack_Vietnamese.xml";

    // What the engine calls the game: its data folder ("vexel"), window title and host view
    // ("Vexel") and the user agent of its web requests ("Vexel/1.0").
    static engine::AppIdentity identity();

    GameApplication();
    ~GameApplication() override;
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    // The seed of the C random generator at launch: the clock's seconds unless one is given
    // here (the desktop's --seed, for replayable runs). The generator is seeded once.
    void setSeed(unsigned int seed) { _seed = seed; }

    // Starts decoding the atlas's texture on a worker thread: the page that a frame of
    // `expectedFrame` pixels draws from (ScreenResolution). A launcher that makes the window
    // itself calls it first, with the resource directory chosen and the window's size, so that
    // the decoding overlaps the making of the window and its GL context; the launch then finds
    // the pixels ready (and decodes the other page itself if the frame came out otherwise).
    static void prefetchResources(const engine::Size& expectedFrame);

    // The launch sequence. False only when the game cannot be shown at all (the atlas or the
    // first scene is missing), after one log line; the platform then ends the run.
    [[nodiscard]] bool applicationDidFinishLaunching() override;
    // The text manager, made on first use, loads the game's one text pack.
    void loadTextPack();
    // Pauses the music whatever the music setting and posts events::kAppGoToBackground. Saving the
    // game in progress is the host's call (CallCPlus::saveDataGameOnLocal).
    void applicationDidEnterBackground() override;
    // Plays the current track again, as the music setting allows.
    void applicationWillEnterForeground() override;
    // Draws the atlas from the page the new frame size calls for.
    void applicationScreenSizeChanged(int width, int height) override;
    // False while the game in progress could not be saved: its last save failed and none has
    // succeeded since (a start would find an older moment of it). Waits for the saves on their
    // way first, as the background and the quit that ask it must.
    bool isStateSaved() const override;

    // The first scene: the game scene when the saved current score is at least 1 and the block
    // snapshot and then the tile snapshot load, tested in that order and stopping at the first
    // that fails; otherwise the menu.
    static SceneID chooseFirstScene();

private:
    void setUpServices();
    // The popup manager becomes the overlay above every scene here, before any popup can show.
    void setUpPopupManager();

    std::optional<unsigned int> _seed;
};
