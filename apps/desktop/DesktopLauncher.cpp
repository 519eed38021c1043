#include "DesktopLauncher.h"

#include "AutoPlayer.h"
#include "GameTrace.h"

#include "app/CallCPlus.h"
#include "gameplay/SceneVexel.h"
#include "menu/SceneMenu.h"
#include "platform/DesktopHostBridge.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "shell/ManagerAll.h"
#include "storage/Setting.h"

#include "engine/audio/AudioEngine.h"
#include "engine/backends/RendererChoice.h"
#include "engine/backends/SoftwareGlThreads.h"
#include "engine/base/Log.h"
#include "engine/gfx/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/run/AppRunner.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"

#include <cstdlib>

namespace {

constexpr const char* kTag = "desktop";
// Where the resources may be, seen from the program's folder: a "resources" folder carried
// along beside it, then where the install rules put them (packaging/CMakeLists.txt: the program
// in <prefix>/bin, the resources in <prefix>/share/vexel). The build tree's come after both.
constexpr const char* kResourcesBesideProgram = "resources";
constexpr const char* kInstalledResources = "../share/vexel";

// The main layer of the scene on stage (nullptr during a fade, whose scene has none).
SceneInterface* layerOnStage()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) {
        return nullptr;
    }
    if (auto* layer = dynamic_cast<SceneInterface*>(running->getChildByTag(SceneInterface::kMainLayerTag))) {
        return layer;
    }
    // The splash keeps its layer untagged.
    for (engine::Node* child : running->getChildren()) {
        if (auto* layer = dynamic_cast<SceneInterface*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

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
    engine::FileUtils::getInstance()->setResourceFoldersNearProgram(
        {kResourcesBesideProgram, kInstalledResources});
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
    if (!_options.headless) {
        // Before GL could be loaded (asking it would load it) and before the decoding thread
        // starts. A renderer named on the command line needs no facts.
        const bool decide = _options.renderer == engine::RendererRequest::Auto;
        run.windowRenderer = engine::chooseWindowRenderer(
            _options.renderer, decide ? engine::GraphicsFacts::gather() : engine::GraphicsFacts());
        if (run.windowRenderer.renderer == engine::WindowRenderer::Gl) {
            // Changes the environment, so before the decoding thread starts.
            engine::softwareGl::limitThreadsForWindow(_options.windowWidth, _options.windowHeight);
        }
    }
    // The atlas decodes while the run loop makes the window (or the off-screen target).
    GameApplication::prefetchResources(
        engine::Size(static_cast<float>(_options.windowWidth), static_cast<float>(_options.windowHeight)));
    run.headless = _options.headless;
    run.noWindowAdvice = "start with --headless to play without one";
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
    engine::TextureCache::getInstance()->finishBackgroundDecoding();
    return _launchFailed ? 1 : code;
}

std::unique_ptr<platform::HostBridge> DesktopLauncher::makeHostBridge()
{
    platform::DesktopHostBridge::Callbacks callbacks;
    callbacks.rewardForUser = CallCPlus::rewardForUser;
    callbacks.shareClosed = CallCPlus::unblockGameOver;
    return std::make_unique<platform::DesktopHostBridge>(std::move(callbacks));
}

bool DesktopLauncher::launch()
{
    // Which copy of the resources a run uses is the first thing to know about a wrong look.
    engine::log::info(kTag, "resources %s", engine::FileUtils::getInstance()->getResourceRoot().c_str());
    platform::setHostBridge(makeHostBridge());
    if (_options.seed) {
        _application.setSeed(*_options.seed);
    }
    if (!_application.applicationDidFinishLaunching()) {
        return false;
    }

    if (!_options.tracePath.empty()) {
        _trace = std::make_unique<GameTrace>(_options.tracePath);
    }
    if (_options.autoplay > 0) {
        _player = std::make_unique<AutoPlayer>(_options.autoplay);
    }
    if (!_options.preview) {
        Setting::getInstance()->setLandingPreviewForThisRun(false);
    }
    // Keyboard play while the game scene is on the screen and no popup is open; Escape stands in
    // for a phone's back key when it sends no held block home. Enter and Space start no game
    // of their own: a new game starts from the end-game popup's replay.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
        const bool popupOpen = PopupManager::getInstance()->getCurrentPopup() != nullptr;
        if (!popupOpen && _keyboard.onKey(key, dynamic_cast<SceneVexel*>(layerOnStage()))) {
            return;
        }
        if (key == engine::KeyCode::Back) {
            onBackKey();
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    // The first scene is on stage already: the trace starts with it.
    watchScenes();
    return true;
}

void DesktopLauncher::watchScenes()
{
    SceneInterface* layer = layerOnStage();
    if (layer == nullptr || layer == _layerOnStage) {
        return;
    }
    _layerOnStage = layer;
    if (_trace) {
        _trace->onSceneChanged(static_cast<int>(layer->getSceneID()));
    }
    // The game scene is made on its first request and kept: the trace watches it from then on.
    if (auto* game = dynamic_cast<SceneVexel*>(layer); game != nullptr && _trace && !_traceWatchesGame) {
        game->setPlayObserver(_trace.get());
        _traceWatchesGame = true;
    }
}

void DesktopLauncher::onBackKey()
{
    if (PopupInterface* popup = PopupManager::getInstance()->getCurrentPopup()) {
        if (auto* pause = dynamic_cast<PopupPause*>(popup)) {
            pause->onBtnResume(nullptr); // closes it as its resume button does, snow and music back
        } else if (dynamic_cast<PopupEndGame*>(popup) == nullptr) {
            popup->closePopupAnimation();
        }
        // The end-game popup stays: without it a finished game could neither go on nor restart.
        return;
    }
    SceneVexel* game = scene();
    if (game != nullptr && layerOnStage() == game && !SceneVexel::isGameOver) {
        game->onBtnPause(nullptr);
    }
}

void DesktopLauncher::afterFrame()
{
    watchScenes();
    _keyboard.onFrame(dynamic_cast<SceneVexel*>(layerOnStage()));
    if (_player) {
        _player->onFrame();
    }
}

void DesktopLauncher::enterBackground()
{
    _application.applicationDidEnterBackground();
    // What the host asks for on a phone when the game leaves the screen. A failed save is
    // logged, and the last one that counted stands for the next start.
    static_cast<void>(CallCPlus::saveDataGameOnLocal());
}

void DesktopLauncher::enterForeground()
{
    _application.applicationWillEnterForeground();
}

void DesktopLauncher::quit()
{
    // A save that fails leaves the last one that counted, board and score, for the next start.
    const bool saved = CallCPlus::saveDataGameOnLocal();
    engine::UserDefault::getInstance()->flushOrKeepPending(); // and once more at the exit
    // Without a game scene there was no game to save.
    if (_trace && _traceWatchesGame) {
        _trace->onQuit(saved && !SceneVexel::isGameOver);
    }
}
