/*
 * Builds scenes on request and keeps the menu and the game scene in two slots, each filled the
 * first time its id is asked for. A maker set for a slot takes the place of the real scene's
 * createScene(), and matters just while that slot is empty, so it has to be set before the first
 * request.
 */
#include "app/SceneFactory.h"

#include "app/SceneSplash.h"
#include "gameplay/SceneVexel.h"
#include "menu/SceneMenu.h"
#include "shell/SceneInterface.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {

constexpr const char* kTag = "scene";

// A function-local static is built on first use, so it is ready however early a maker is set.
engine::ProcessValue<SceneFactory::SceneMaker>& menuMaker()
{
    static engine::ProcessValue<SceneFactory::SceneMaker> maker;
    return maker;
}

engine::ProcessValue<SceneFactory::SceneMaker>& gameMaker()
{
    static engine::ProcessValue<SceneFactory::SceneMaker> maker;
    return maker;
}

// Takes the factory's own reference, so the scene outlives its time on screen. A null scene passes
// through and leaves the slot empty, so the next request tries to build it again.
engine::Scene* keep(engine::Scene* scene)
{
    if (scene != nullptr) {
        scene->retain();
    }
    return scene;
}

// Gives back the one reference taken by keep().
void letGo(engine::Scene*& kept)
{
    if (kept != nullptr) {
        kept->release();
    }
}

} // namespace

engine::ProcessValue<engine::Scene*> SceneFactory::sceneMenu{nullptr, &letGo};
engine::ProcessValue<engine::Scene*> SceneFactory::sceneVexel{nullptr, &letGo};

engine::Scene* SceneFactory::getSceneInstance(SceneID id)
{
    switch (id) {
    case SceneIDMenu:
        if (sceneMenu == nullptr) {
            engine::log::debug(kTag, "hhh if (SceneFactory::sceneMenu == nullptr) ");
            sceneMenu = keep(menuMaker().get() ? menuMaker().get()() : SceneMenu::createScene());
        }
        return sceneMenu;
    case SceneIDGame:
        if (sceneVexel != nullptr) {
            // A scene with no child under the main layer's tag, or with one of another type, gives
            // a null cast and is returned without the check.
            if (auto* layer =
                    dynamic_cast<SceneInterface*>(sceneVexel->getChildByTag(SceneInterface::kMainLayerTag))) {
                layer->checkRestartGameIfGameOver();
            }
            return sceneVexel;
        }
        engine::log::debug(kTag, "hhh if (SceneFactory::sceneVexel == nullptr) ");
        sceneVexel = keep(gameMaker().get() ? gameMaker().get()() : SceneVexel::createScene());
        return sceneVexel;
    case SceneIDSplash:
        return SceneSplash::createScene();
    case SceneIDNone:
    case SceneIDTest:
        break;
    }
    return nullptr;
}

void SceneFactory::installAsSceneProvider()
{
    SceneInterface::setSceneProvider([](SceneID id) { return getSceneInstance(id); });
}

void SceneFactory::setMenuSceneMaker(SceneMaker maker)
{
    menuMaker() = std::move(maker);
}

void SceneFactory::setGameSceneMaker(SceneMaker maker)
{
    gameMaker() = std::move(maker);
}
