#include "DesktopLauncher.h"

#include "AutoPlayer.h"
#include "GameTrace.h"

#include "app/CallCPlus.h"
#include "gameplay/SceneVexel.h"
#include "platform/DesktopHostBridge.h"
#include "shell/ManagerAll.h"

#include "engine/AppRunner.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"

#include <cstdlib>

namespace {

constexpr const char* kTag = "desktop";

} // namespace

DesktopLauncher::DesktopLauncher(LauncherOptions options) : _options(std::move(options))
{
}

DesktopLauncher::~DesktopLauncher()
{
    if (SceneVexel* layer = scene()) {
        layer->setPlayObserver(nullptr);
    }
}

SceneVexel* DesktopLauncher::scene()
{
    return ManagerAll::sceneVexel;
}

int DesktopLauncher::run()
{
    // Before anything reads the settings store or the snapshot files.
    if (!_options.dataDir.empty()) {
        engine::FileUtils::getInstance()->setWritablePath(_options.dataDir);
    }
    if (!_options.resourceDir.empty()) {
        engine::FileUtils::getInstance()->setResourceRoot(_options.resourceDir);
    }
    // Debug lines (the host calls of every drop) only when asked for; an explicit level in the
    // environment wins.
    if (_options.verbose) {
        engine::log::setLevel(engine::log::Level::Debug);
    } else if (std::getenv("VEXEL_LOG_LEVEL") == nullptr) {
        engine::log::setLevel(engine::log::Level::Info);
    }
    engine::RunOptions run;
    run.headless = _options.headless;
    // Headless runs never open a sound device: the recording backend stays.
    run.openAudio = !_options.headless;
    run.quadDumpPath = _options.quadDumpPath;
    run.windowWidth = _options.windowWidth;
    run.windowHeight = _options.windowHeight;
    run.screenshotPath = _options.screenshotPath;
    run.maxFrames = _options.frames;
    if (run.maxFrames == 0 && _options.headless && _options.autoplay == 0) {
        run.maxFrames = LauncherOptions::kDefaultHeadlessFrames;
    }
    run.onLaunch = [this] { _launchFailed = !launch(); };
    run.afterFrame = [this] { afterFrame(); };
    run.onEnterBackground = [this] { enterBackground(); };
    run.onEnterForeground = [this] { enterForeground(); };
    run.onQuit = [this] { quit(); };
    const int code = engine::runApp(run);
    return _launchFailed ? 1 : code;
}

bool DesktopLauncher::launch()
{
    platform::setHostBridge(
        std::make_unique<platform::DesktopHostBridge>(CallCPlus::rewardForUser, CallCPlus::bannerRecieved));
    if (_options.seed) {
        _application.setSeed(*_options.seed);
    }
    if (!_application.applicationDidFinishLaunching() || scene() == nullptr) {
        return false;
    }

    if (!_options.tracePath.empty()) {
        _trace = std::make_unique<GameTrace>(_options.tracePath, scene());
        scene()->setPlayObserver(_trace.get());
    }
    if (_options.autoplay > 0) {
        _player = std::make_unique<AutoPlayer>(_options.autoplay);
    }
    // After a game over, Enter or Space starts a new game (the end-game panel will offer it).
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event*) {
        if (SceneVexel::isGameOver && (key == engine::KeyCode::Enter || key == engine::KeyCode::Space)) {
            engine::NotificationCenter::getInstance()->postNotification("evt_Replay_Game");
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys,
                                                                                                  scene());
    return true;
}

void DesktopLauncher::afterFrame()
{
    if (_player) {
        _player->onFrame(scene());
    }
}

void DesktopLauncher::enterBackground()
{
    _application.applicationDidEnterBackground();
    // What the host asks for on a phone when the game leaves the screen.
    CallCPlus::saveDataGameOnLocal();
}

void DesktopLauncher::enterForeground()
{
    _application.applicationWillEnterForeground();
}

void DesktopLauncher::quit()
{
    if (scene() == nullptr) {
        return;
    }
    CallCPlus::saveDataGameOnLocal();
    engine::UserDefault::getInstance()->flush();
    if (_trace) {
        _trace->onQuit(!SceneVexel::isGameOver);
    }
}
