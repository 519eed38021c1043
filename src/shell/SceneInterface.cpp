#include "shell/SceneInterface.h"

#include "shell/SceneData.h"
#include "shell/UIHelper.h"

#include "engine/NotificationCenter.h"

SceneInterface::~SceneInterface()
{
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
