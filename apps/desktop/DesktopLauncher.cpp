#include "DesktopLauncher.h"

#include "AutoPlayer.h"
#include "DesktopControls.h"
#include "FinishedGames.h"
#include "FrameMarks.h"
#include "GameTrace.h"
#include "WindowGeometryFile.h"

#include "app/CallCPlus.h"
#include "gameplay/SceneVexel.h"
#include "menu/SceneMenu.h"
#include "platform/DesktopHostBridge.h"
#include "platform/LocalGameService.h"
#include "popups/PopupAchievements.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupLeaderboard.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "popups/Toast.h"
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
#include "engine/run/FrameTimeRecorder.h"
#include "engine/scene/Director.h"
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
// Room for the frame times of about 4.8 hours at 60 Hz (16 MiB reserved, of which only the
// pages written become resident: 0.6 MiB in ten minutes).
constexpr size_t kFrameTimeCapacity = size_t{1} << 20;
// The summary at exit leaves out the first second: the first textured frames compile shaders.
constexpr size_t kStartFrames = 60;
// One 60 Hz frame.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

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
    int width = _options.windowWidth;
    int height = _options.windowHeight;
    if (!_options.headless) {
        rememberWindow(run);
        if (run.rememberedWindow) {
            width = run.rememberedWindow->width;
            height = run.rememberedWindow->height;
        }
        // Before GL could be loaded (asking it would load it) and before the decoding thread
        // starts. A renderer named on the command line needs no facts.
        const bool decide = _options.renderer == engine::RendererRequest::Auto;
        run.windowRenderer = engine::chooseWindowRenderer(
            _options.renderer, decide ? engine::GraphicsFacts::gather() : engine::GraphicsFacts(),
            static_cast<long>(width) * height);
        if (run.windowRenderer.renderer == engine::WindowRenderer::Gl) {
            // Changes the environment, so before the decoding thread starts.
            engine::softwareGl::limitThreadsForWindow(width, height);
        }
    }
    // The atlas decodes while the run loop makes the window (or the off-screen target).
    GameApplication::prefetchResources(engine::Size(static_cast<float>(width), static_cast<float>(height)));
    run.headless = _options.headless;
    run.noWindowAdvice = "start with --headless to play without one";
    // Headless runs never open a sound device: the recording backend stays.
    run.openAudio = !_options.headless;
    run.quadDumpPath = _options.quadDumpPath;
    run.windowWidth = _options.windowWidth;
    run.windowHeight = _options.windowHeight;
    run.screenshotPath = _options.screenshotPath;
    run.maxFrames = _options.frames;
    if (!_options.frameTimesPath.empty()) {
        if (_options.headless) {
            engine::log::warn(kTag, "--frame-times times a window's frames; a headless run writes none");
        } else {
            _frameTimes = std::make_unique<engine::FrameTimeRecorder>(kFrameTimeCapacity);
            run.frameTimes = _frameTimes.get();
        }
    }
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
    const bool timesWritten = writeFrameTimes();
    return _launchFailed ? 1 : (timesWritten ? code : 1);
}

void DesktopLauncher::rememberWindow(engine::RunOptions& run)
{
    _windowGeometry = std::make_unique<WindowGeometryFile>(
        engine::FileUtils::getInstance()->getWritablePath() + WindowGeometryFile::kFileName);
    run.rememberedWindow = _windowGeometry->load();
    if (run.rememberedWindow && _options.sizeGiven) {
        run.rememberedWindow->width = _options.windowWidth;
        run.rememberedWindow->height = _options.windowHeight;
    }
    run.onWindowGeometry = [this](const engine::WindowGeometry& geometry) {
        static_cast<void>(_windowGeometry->save(geometry));
    };
}

std::unique_ptr<platform::HostBridge>
DesktopLauncher::makeHostBridge(std::shared_ptr<platform::LocalGameService> service)
{
    platform::DesktopHostBridge::Callbacks callbacks;
    callbacks.rewardForUser = CallCPlus::rewardForUser;
    callbacks.shareClosed = CallCPlus::unblockGameOver;
    // The service's screens are the game's own popups; they wait behind one already on show.
    callbacks.showLeaderboard = [](const platform::GameServiceRecords& records) {
        PopupManager::getInstance()->showPopup(PopupLeaderboard::create(records), PopupPriorityQueue);
    };
    callbacks.showAchievements = [](const platform::GameServiceRecords& records) {
        PopupManager::getInstance()->showPopup(PopupAchievements::create(records), PopupPriorityQueue);
    };
    callbacks.showNotice = [](const std::string& text) { Toast::show(text); };
    return std::make_unique<platform::DesktopHostBridge>(std::move(callbacks), std::move(service));
}

bool DesktopLauncher::launch()
{
    // Which copy of the resources a run uses is the first thing to know about a wrong look.
    engine::log::info(kTag, "resources %s", engine::FileUtils::getInstance()->getResourceRoot().c_str());
    _gameService = std::make_shared<platform::LocalGameService>();
    platform::setHostBridge(makeHostBridge(_gameService));
    if (_options.seed) {
        _application.setSeed(*_options.seed);
    }
    if (!_application.applicationDidFinishLaunching()) {
        return false;
    }

    if (!_options.tracePath.empty()) {
        _trace = std::make_unique<GameTrace>(_options.tracePath);
    }
    // The frame marks pass every call on to the trace, so the trace is watched through them.
    if (_frameTimes) {
        _marks = std::make_unique<FrameMarks>(*_frameTimes, _trace.get());
        _observers.add(_marks.get());
    } else if (_trace) {
        _observers.add(_trace.get());
    }
    _finishedGames = std::make_unique<FinishedGames>(*_gameService);
    _observers.add(_finishedGames.get());
    if (_options.autoplay > 0) {
        _player = std::make_unique<AutoPlayer>(_options.autoplay);
    }
    if (!_options.preview) {
        Setting::getInstance()->setLandingPreviewForThisRun(false);
    }
    // Keyboard and controller play, the highlight on the buttons of popups and the menu, and
    // the back key.
    _controls = std::make_unique<DesktopControls>();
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
    // The game scene is made on its first request and kept: it is watched from then on.
    if (auto* game = dynamic_cast<SceneVexel*>(layer); game != nullptr && !_watchingGame) {
        game->setPlayObserver(&_observers);
        _watchingGame = true;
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
    const SceneInterface* before = _layerOnStage;
    watchScenes();
    if (_marks) {
        // Before the player's touches of this frame, which belong to the next one.
        const SceneVexel* game = scene();
        _marks->frameShown(PopupManager::getInstance()->getCurrentPopup(),
                           game != nullptr && layerOnStage() == game && game->isClearing(),
                           _layerOnStage != before);
    }
    if (_controls) { // none when the launch failed
        _controls->onFrame();
    }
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

bool DesktopLauncher::writeFrameTimes() const
{
    if (!_frameTimes) {
        return true;
    }
    const engine::FrameTimeRecorder::Summary summary = _frameTimes->summarize(kFrameBudgetMs, kStartFrames);
    engine::log::info(kTag,
                      "frame times after the first %zu: %zu frames, interval %.2f / %.2f / %.2f ms "
                      "(median / p99 / max), work %.2f / %.2f / %.2f ms, %zu longer than %.1f ms",
                      kStartFrames, summary.frames, summary.interval.median, summary.interval.p99,
                      summary.interval.max, summary.work.median, summary.work.p99, summary.work.max,
                      summary.late, kFrameBudgetMs);
    if (_frameTimes->lost() > 0) {
        engine::log::warn(kTag, "%zu frames were not timed: the buffer was full", _frameTimes->lost());
    }
    return _frameTimes->writeTo(_options.frameTimesPath, FrameMarks::names());
}

void DesktopLauncher::quit()
{
    // A save that fails leaves the last one that counted, board and score, for the next start.
    const bool saved = CallCPlus::saveDataGameOnLocal();
    engine::UserDefault::getInstance()->flushOrKeepPending(); // and once more at the exit
    if (_gameService) {
        static_cast<void>(_gameService->flush()); // a failure is logged; the last file written stands
    }
    // Without a game scene there was no game to save.
    if (_trace && _watchingGame) {
        _trace->onQuit(saved && !SceneVexel::isGameOver);
    }
}
