#include "DesktopLauncher.h"

#include "AutoPlayer.h"
#include "GameTrace.h"

#include "app/CallCPlus.h"
#include "gameplay/SceneVexel.h"
#include "platform/DesktopHostBridge.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "shell/ManagerAll.h"
#include "shell/SceneInterface.h"

#include "engine/AppRunner.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"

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
    engine::RunOptions run;
    run.headless = _options.headless;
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
    // Headless runs never open a sound device: the recording backend stays.
    if (!_options.headless && !engine::AudioEngine::installMixerBackend()) {
        engine::log::warn(kTag, "no sound device; playing silently");
    }
    platform::setHostBridge(
        std::make_unique<platform::DesktopHostBridge>(CallCPlus::rewardForUser, CallCPlus::bannerRecieved));
    if (_options.seed) {
        _application.setSeed(*_options.seed);
    }
    // The first scene is the game or the menu; the game scene may come later.
    if (!_application.applicationDidFinishLaunching()) {
        return false;
    }

    if (!_options.tracePath.empty()) {
        _trace = std::make_unique<GameTrace>(_options.tracePath);
        watchScenes();
    }
    if (_options.autoplay > 0) {
        _player = std::make_unique<AutoPlayer>(_options.autoplay);
    }
    // Escape stands in for a phone's back key. Enter and Space do nothing of their own: a new
    // game starts from the end-game popup's replay.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::Back) {
            onBackKey();
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    return true;
}

void DesktopLauncher::onBackKey()
{
    PopupManager* popups = PopupManager::getInstance();
    if (PopupInterface* popup = popups->getCurrentPopup()) {
        if (auto* pause = dynamic_cast<PopupPause*>(popup)) {
            pause->onBtnResume(nullptr); // closes it as its resume button does, snow and music back
        } else if (dynamic_cast<PopupEndGame*>(popup) == nullptr) {
            popup->closePopupAnimation();
        }
        // The end-game popup stays: without it a finished game could neither go on nor restart.
        return;
    }
    SceneVexel* game = scene();
    const engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (game != nullptr && running != nullptr && game->getParent() == running && !SceneVexel::isGameOver) {
        game->onBtnPause(nullptr);
    }
}

void DesktopLauncher::watchScenes()
{
    if (!_trace) {
        return;
    }
    // The game scene is made on the first request for it, which may come long after the start.
    if (SceneVexel* game = scene(); game != nullptr && game != _observed) {
        game->setPlayObserver(_trace.get());
        _observed = game;
    }
    const engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    auto* layer = running == nullptr
                      ? nullptr
                      : dynamic_cast<SceneInterface*>(running->getChildByTag(SceneInterface::kMainLayerTag));
    // A fade between two scenes shows neither.
    if (layer != nullptr && layer != _sceneOnShow) {
        _sceneOnShow = layer;
        _trace->onSceneChanged(static_cast<int>(layer->getSceneID()));
    }
}

void DesktopLauncher::afterFrame()
{
    watchScenes();
    if (_player) {
        _player->onFrame();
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
