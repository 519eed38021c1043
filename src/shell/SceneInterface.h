// The base of every scene's main layer: it gives the layer the screen anchors (UIHelper),
// records in SceneData which scene was set up last, and lets the scene subscribe its handlers
// to named notifications. Each concrete scene names itself (getSceneID) and lists its
// subscriptions (registerObserverEvent); they end when the layer is destroyed.
//
// The layer is an engine node owned by its scene; uiHelper points to the process-wide helper.
#pragma once

#include "shell/SceneID.h"

#include "engine/Scene.h"

#include <functional>
#include <string>

namespace engine {
class Ref;
}

class UIHelper;

class SceneInterface : public engine::Layer
{
public:
    using ObserverHandler = std::function<void(engine::Ref* object)>;

    ~SceneInterface() override;
    void onEnter() override;
    // Base layer, screen anchors, the scene's id in SceneData, then registerObserverEvent().
    bool init() override;

    virtual void onLoadResourcesSyncDone(engine::Ref* sender);
    virtual void onLoadResourcesAsyncDone(engine::Ref* sender);
    virtual void registerObserverEvent() = 0;
    virtual SceneID getSceneID() = 0;

    // Subscribes `handler` to the notification `name`, with no sender filter.
    void registerObserver(const std::string& name, const ObserverHandler& handler);
    SceneID getLastSceneID() const;
    SceneID getNextSceneID() const { return nextSceneID; }

protected:
    SceneInterface() = default;

    UIHelper* uiHelper = nullptr;
    SceneID nextSceneID = SceneIDNone;
};
