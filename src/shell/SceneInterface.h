// The base of every scene's main layer: it gives the layer the screen anchors (UIHelper),
// records in SceneData which scene was set up last, and lets the scene subscribe its handlers
// to named notifications. Each concrete scene names itself (getSceneID) and lists its
// subscriptions (registerObserverEvent); they end when the layer is destroyed.
//
// Scene changes replace the running scene through a 0.5 s fade via (10, 10, 10); the target comes
// from the scene provider that the application installs at start (the scene factory lives above
// this layer), and so do the loading panel's hooks (the popup manager lives above it too). No
// scene listens to keys, so the device's back key does nothing anywhere.
//
// The layer is an engine node owned by its scene; uiHelper points to the process-wide helper.
#pragma once

#include "shell/SceneID.h"

#include "engine/scene/Scene.h"

#include "engine/base/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class Ref;
class Scene;
} // namespace engine

class UIHelper;

class SceneInterface : public engine::Layer
{
public:
    using ObserverHandler = std::function<void(engine::Ref* object)>;
    // The scene for an id, or nullptr for an id without one.
    using SceneProvider = std::function<engine::Scene*(SceneID id)>;
    struct LoadingPanelHooks
    {
        std::function<bool()> isShown; // the current popup is the loading panel
        std::function<void()> close; // close it, or drop a waiting one from the queue
    };

    static constexpr int kMainLayerTag = 999;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr engine::Color3B kFadeColor{10, 10, 10};

    static void setSceneProvider(SceneProvider provider);
    static void setLoadingPanelHooks(LoadingPanelHooks hooks);

    ~SceneInterface() override;
    void onEnter() override;
    // Base layer, screen anchors, the scene's id in SceneData, then registerObserverEvent().
    [[nodiscard]] bool init() override;

    // Named by the behaviour; nothing in the game calls either.
    virtual void onLoadResourcesSyncDone(engine::Ref* sender);
    virtual void onLoadResourcesAsyncDone(engine::Ref* sender);
    virtual void registerObserverEvent() = 0;
    virtual SceneID getSceneID() = 0;
    // Run by the scene factory each time a kept scene is handed out again; the game scene starts
    // a new game here when the last one ended. Other scenes have nothing to check.
    virtual void checkRestartGameIfGameOver() {}

    // Subscribes `handler` to the notification `name`, with no sender filter.
    void registerObserver(const std::string& name, const ObserverHandler& handler);
    SceneID getLastSceneID() const;
    SceneID getNextSceneID() const { return nextSceneID; }

    // Replaces the running scene with the scene of `id` through the fade. The number and the
    // flag are kept for callers; they change nothing. An id without a scene is logged and ignored.
    void prepareToChangeScene(SceneID id, int unused = 0, bool unusedFlag = false);
    // The same change again, towards nextSceneID.
    // Named by the behaviour; the game does not call it (tests do).
    void changeScene(int unused = 0, bool unusedFlag = false);

    void closeLoadingPanel();
    // Named by the behaviour; the game does not call it (tests do).
    bool isLoadingPanelShow() const;
    // Named by the behaviour; nothing in the game calls it.
    void onHideLoading(engine::Ref* sender);

protected:
    SceneInterface() = default;

    UIHelper* uiHelper = nullptr;
    SceneID nextSceneID = SceneIDNone;
};
