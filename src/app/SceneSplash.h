// The splash: the logo fading in on white for a second, then the menu. Nothing in the game asks
// for it today (the launch opens the menu or the game directly); the factory makes a new one on
// each request.
#pragma once

#include "shell/SceneInterface.h"

namespace engine {
class Scene;
}

class SceneSplash : public SceneInterface
{
public:
    static constexpr const char* kLogoFile = "logo.png";
    static constexpr float kLogoFadeSeconds = 1.0f;
    static constexpr float kLogoEaseRate = 2.0f;
    static constexpr float kHoldSeconds = 1.0f;

    // A new engine scene holding a new splash layer (untagged); nullptr when the layer fails.
    [[nodiscard]] static engine::Scene* createScene();
    [[nodiscard]] static SceneSplash* create();

    [[nodiscard]] bool init() override;
    void registerObserverEvent() override {}
    SceneID getSceneID() override { return SceneIDSplash; }

protected:
    SceneSplash() = default;
};
