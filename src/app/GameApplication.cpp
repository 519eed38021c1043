/*
 * Drives the launch and the foreground and background changes. The launch sequence runs from top
 * to bottom and later steps lean on earlier ones: the view must exist before the design resolution
 * is fitted to it, that fitting picks the atlas page before the atlas loads, and the saved
 * snapshots are read before the first scene is chosen. A missing atlas or first scene ends the
 * director and makes the launch return false, while a popup manager that cannot be set up is
 * logged and the launch goes on.
 */
#include "app/GameApplication.h"

#include "app/LayerHooks.h"
#include "app/SceneFactory.h"
#include "app/ScreenResolution.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/gfx/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "popups/PopupManager.h"
#include "services/AdmobUtility.h"
#include "services/FireBaseUitlity.h"
#include "services/GAUtility.h"
#include "services/Utility.h"
#include "shell/ResourcesManager.h"
#include "shell/SoundHelper.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/GameEvents.h"
#include "storage/TextManager.h"
#include "storage/UserData.h"

#include <ctime>

namespace {

constexpr const char* kTag = "main";

// One debug line per launch step, so that a log (and the launch test) shows the order.
void step(const char* name)
{
    engine::log::debug(kTag, "launch: %s", name);
}

} // namespace

// Static, because the constructor passes the result to the base class before this object's own
// members exist.
engine::AppIdentity GameApplication::identity()
{
    engine::AppIdentity names;
    names.dataFolder = "vexel";
    names.windowTitle = "Vexel";
    names.viewName = "Vexel";
    names.userAgent = "Vexel/1.0";
    return names;
}

GameApplication::GameApplication() : engine::Application(identity())
{
    // Done at construction, ahead of the launch sequence, so that lower layers already find their
    // hooks filled when the launch steps call into them.
    LayerHooks::install();
}

GameApplication::~GameApplication() = default;

void GameApplication::prefetchResources(const engine::Size& expectedFrame)
{
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The page is chosen before the decoding starts, since the choice decides which texture the
    // worker has to decode.
    frames->setHalfSizeTextures(ScreenResolution::drawsHalfSizeAtlas(expectedFrame));
    frames->decodeTextureInBackground(kAtlas);
}

bool GameApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    step("view");
    // A launcher that has already made its window keeps its own view; one is created here just for
    // a director that has none.
    if (director->getOpenGLView() == nullptr) {
        director->setOpenGLView(engine::View::create(kViewName, ScreenResolution::designResolutionSize));
    }
    step("seed");
    // The optional tells "no seed given" from a seed of zero: setSeed(0) seeds with 0, and the
    // clock is used when setSeed() was not called.
    const unsigned int seed = _seed.value_or(static_cast<unsigned int>(std::time(nullptr)));
    engine::random::seedC(seed);
    // The seed is logged so that a run seeded from the clock can be repeated by passing the same
    // number to setSeed().
    engine::log::info(kTag, "seed %u, writable directory %s", seed,
                      engine::FileUtils::getInstance()->getWritablePath().c_str());
    step("screen resolution");
    // Has to come after the view is set and before loadGlobalResources(): it also picks the atlas
    // page, so the atlas is loaded from the right one.
    ScreenResolution::setupScreenResolution();
    step("frame interval");
    director->setAnimationInterval(kFrameInterval);
    step("text pack");
    loadTextPack();
    step("keep screen on");
    Utility::keepScreenOn(true);
    setUpServices();
    step("popup manager");
    setUpPopupManager();
    step("resource manager");
    if (!ResourcesManager::getInstance()->loadGlobalResources()) {
        engine::log::error(kTag, "the atlas %s is missing (build the target vexel_assets)", kAtlas);
        director->end();
        return false;
    }
    step("music");
    SoundHelper::setCurrentBackground(kBackgroundMusic);
    SoundHelper::playBackground();
    step("snapshot store and game data");
    // Both results are dropped; the calls are there to have the two stores ready at this step,
    // ahead of chooseFirstScene(), which reads from both.
    DataGameStorage::getInstance();
    GameData::getInstance();

    step("first scene");
    const SceneID firstID = chooseFirstScene();
    engine::Scene* first = SceneFactory::getSceneInstance(firstID);
    // The factory hands back nullptr when the scene's creation failed, and the director must not
    // be run with that.
    if (first == nullptr) {
        engine::log::error(kTag, "the first scene could not be made");
        director->end();
        return false;
    }
    engine::log::info(kTag, "first scene: %s", firstID == SceneIDGame ? "game" : "menu");
    director->runWithScene(first);
    return true;
}

void GameApplication::loadTextPack()
{
    TextManager::getInstance()->loadPack(kTextPack);
}

void GameApplication::setUpServices()
{
    step("ads manager");
    AdmobUtility::getInstance()->setup();
    step("analytics");
    GAUtility::getInstance()->setup();
    step("remote configuration");
    FireBaseUitlity::getInstance()->setup();
}

void GameApplication::setUpPopupManager()
{
    // The manager becomes the overlay above every scene, so popups outlive scene changes.
    if (!PopupManager::getInstance()->init()) {
        // Not fatal: the function returns normally and the launch carries on to the resources.
        engine::log::error(kTag, "the popup manager could not be set up; no popup will show");
    }
}

SceneID GameApplication::chooseFirstScene()
{
    DataGameStorage* storage = DataGameStorage::getInstance();
    // The score is the cheap test and guards the two file loads. With a saved score of 0 neither
    // snapshot is read and the menu opens; with a score of 40 and a block snapshot that loads but
    // a tile snapshot that does not, the menu opens as well.
    const bool savedGame = GameData::getInstance()->getUserData()->getSavedCurrentScore() >= 1 &&
                           storage->loadDataBlockUIFromFile() && storage->loadDataTileUpFromFile();
    return savedGame ? SceneIDGame : SceneIDMenu;
}

void GameApplication::applicationDidEnterBackground()
{
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::NotificationCenter::getInstance()->postNotification(events::kAppGoToBackground);
}

void GameApplication::applicationWillEnterForeground()
{
    SoundHelper::playBackground();
}

// The size arguments are ignored because pickAtlasPage() reads the current frame from the view
// itself.
void GameApplication::applicationScreenSizeChanged(int, int)
{
    ScreenResolution::pickAtlasPage();
}

bool GameApplication::isStateSaved() const
{
    // Asked at the background and the quit, which wait for the saves on their way.
    return DataGameStorage::getInstance()->finishSaves();
}
