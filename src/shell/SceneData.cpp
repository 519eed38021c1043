#include "shell/SceneData.h"

SceneData* SceneData::getInstance()
{
    // Never destroyed: scene layers may still report to it while the process winds down.
    return engine::ProcessSingleton<SceneData>::get();
}

void SceneData::setCurrentSceneID(SceneID id)
{
    if (id == _currentSceneID) {
        return;
    }
    _lastSceneID = _currentSceneID;
    _currentSceneID = id;
}

void SceneData::pushSceneID(SceneID id)
{
    _sceneStack.push_back(id);
}

void SceneData::popSceneID()
{
    if (!_sceneStack.empty()) {
        _sceneStack.pop_back();
    }
}

SceneID SceneData::getStackLastSceneID() const
{
    return _sceneStack.empty() ? SceneIDNone : _sceneStack.back();
}
