/*
 * Connects a scene's main layer to the state and services that scenes share. init() sets the layer
 * up and ends by letting the subclass subscribe its handlers, which the destructor removes. Scene
 * changes and the loading panel go through callables held in function-local statics, and an empty
 * one is tolerated. A change passes from the provider's target to a fade that the director runs.
 */
#include "shell/SceneInterface.h"

#include "shell/SceneData.h"
#include "shell/UIHelper.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr const char* kTag = "scene";

SceneInterface::SceneProvider& sceneProvider()
{
    static SceneInterface::SceneProvider provider;
    return provider;
}

SceneInterface::LoadingPanelHooks& loadingPanelHooks()
{
    static SceneInterface::LoadingPanelHooks hooks;
    return hooks;
}

} // namespace

void SceneInterface::setSceneProvider(SceneProvider provider)
{
    sceneProvider() = std::move(provider);
}

void SceneInterface::setLoadingPanelHooks(LoadingPanelHooks hooks)
{
    loadingPanelHooks() = std::move(hooks);
}

SceneInterface::~SceneInterface()
{
    // Handlers are registered under this pointer, so they must go before the object does; a later
    // notification would otherwise reach a destroyed layer.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
}

void SceneInterface::onEnter()
{
    engine::Layer::onEnter();
}

bool SceneInterface::init()
{
    if (!engine::Layer::init()) {
        return false;
    }
    uiHelper = UIHelper::getInstance();
    nextSceneID = SceneIDNone;
    // With the menu (3) current, initialising the game layer (2) leaves 3 as the last id and 2 as
    // the current one.
    SceneData::getInstance()->setCurrentSceneID(getSceneID());
    registerObserverEvent();
    return true;
}

void SceneInterface::onLoadResourcesSyncDone(engine::Ref*)
{
}

void SceneInterface::onLoadResourcesAsyncDone(engine::Ref*)
{
}

void SceneInterface::registerObserver(const std::string& name, const ObserverHandler& handler)
{
    engine::NotificationCenter::getInstance()->addObserver(this, handler, name);
}

SceneID SceneInterface::getLastSceneID() const
{
    return SceneData::getInstance()->getLastSceneID();
}

void SceneInterface::prepareToChangeScene(SceneID id, int /*unused*/, bool /*unusedFlag*/)
{
    // Stored before the lookup, so it survives a failed change and changeScene() can try the same
    // id again.
    nextSceneID = id;
    // For the kept game scene this runs its game-over check before anything moves.
    engine::Scene* target = sceneProvider() ? sceneProvider()(id) : nullptr;
    if (target == nullptr) {
        engine::log::warn(kTag, "no scene for id %d; the running scene stays", static_cast<int>(id));
        return;
    }
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, target, kFadeColor));
}

void SceneInterface::changeScene(int unused, bool unusedFlag)
{
    prepareToChangeScene(nextSceneID, unused, unusedFlag);
}

void SceneInterface::closeLoadingPanel()
{
    // Calling an empty std::function throws, so the hook is tested first.
    if (loadingPanelHooks().close) {
        loadingPanelHooks().close();
    }
}

bool SceneInterface::isLoadingPanelShow() const
{
    return loadingPanelHooks().isShown && loadingPanelHooks().isShown();
}

void SceneInterface::onHideLoading(engine::Ref* /*sender*/)
{
    closeLoadingPanel();
}
