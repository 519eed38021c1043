#include "app/GameApplication.h"

#include "app/LayerHooks.h"
#include "app/ScreenResolution.h"
#include "engine/AudioEngine.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/View.h"
#include "gameplay/SceneVexel.h"
#include "services/AdmobUtility.h"
#include "services/FireBaseUitlity.h"
#include "services/GAUtility.h"
#include "shell/SoundHelper.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include <ctime>

namespace {

constexpr const char* kTag = "main";

} // namespace

GameApplication::GameApplication()
{
    LayerHooks::install();
}

GameApplication::~GameApplication() = default;

bool GameApplication::applicationDidFinishLaunching()
{
    engine::Director* director = engine::Director::getInstance();
    if (director->getOpenGLView() == nullptr) {
        director->setOpenGLView(engine::View::create(kViewName, ScreenResolution::designResolutionSize));
    }
    const unsigned int seed = _seed.value_or(static_cast<unsigned int>(std::time(nullptr)));
    engine::random::seedC(seed);
    engine::log::info(kTag, "seed %u, writable directory %s", seed,
                      engine::FileUtils::getInstance()->getWritablePath().c_str());
    ScreenResolution::setupScreenResolution();
    director->setAnimationInterval(kFrameInterval);
    engine::Device::setKeepScreenOn(true);
    setUpServices();
    setUpPopupManager();
    if (!loadGlobalResources()) {
        director->end();
        return false;
    }
    SoundHelper::setCurrentBackground(kBackgroundMusic);
    SoundHelper::playBackground();
    DataGameStorage::getInstance();
    GameData::getInstance();

    engine::Scene* first = firstSceneFor(chooseFirstScene());
    if (first == nullptr) {
        engine::log::error(kTag, "the first scene could not be made");
        director->end();
        return false;
    }
    director->runWithScene(first);
    return true;
}

void GameApplication::setUpServices()
{
    AdmobUtility::getInstance()->setup();
    GAUtility::getInstance()->setup();
    FireBaseUitlity::getInstance()->setup();
}

void GameApplication::setUpPopupManager()
{
}

bool GameApplication::loadGlobalResources()
{
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas)) {
        engine::log::error(kTag, "the atlas %s is missing (build the target vexel_assets)", kAtlas);
        return false;
    }
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->preloadBackgroundMusic(kBackgroundMusic);
    audio->preloadEffect(kClickSound);
    return true;
}

SceneID GameApplication::chooseFirstScene()
{
    DataGameStorage* storage = DataGameStorage::getInstance();
    const bool savedGame = GameData::getInstance()->getUserData()->getSavedCurrentScore() >= 1 &&
                           storage->loadDataBlockUIFromFile() && storage->loadDataTileUpFromFile();
    return savedGame ? SceneIDGame : SceneIDMenu;
}

engine::Scene* GameApplication::firstSceneFor(SceneID /*id*/)
{
    // Both choices open the game scene, which restores a saved game itself.
    return SceneVexel::createScene();
}

void GameApplication::applicationDidEnterBackground()
{
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::NotificationCenter::getInstance()->postNotification(kEventGoToBackground);
}

void GameApplication::applicationWillEnterForeground()
{
    SoundHelper::playBackground();
}
