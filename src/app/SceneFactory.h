// Turns a scene id into a scene. The menu and the game scene are built once, on their first
// request, and the same instances are handed out for the rest of the run, so each keeps its
// state while the other is shown; each time the kept game scene is requested again, its main
// layer's game-over check runs first. A splash scene is new every time. Ids without a scene
// (none, 4, the test scene) give nullptr.
//
// Static members only; the kept scenes are retained once and never released by the game (only a
// test program's process reset lets them go). Main thread only.
#pragma once

#include "shell/SceneID.h"

#include "engine/base/ProcessValue.h"

#include <functional>

namespace engine {
class Scene;
}

class SceneFactory
{
public:
    using SceneMaker = std::function<engine::Scene*()>;

    static engine::ProcessValue<engine::Scene*> sceneMenu;
    static engine::ProcessValue<engine::Scene*> sceneVexel;

    [[nodiscard]] static engine::Scene* getSceneInstance(SceneID id);

    // Makes the factory the scenes' source for their scene changes.
    static void installAsSceneProvider();

    // Replaces how the menu or the game scene is built (tests build light stand-ins); an empty
    // maker restores the real scene.
    static void setMenuSceneMaker(SceneMaker maker);
    static void setGameSceneMaker(SceneMaker maker);
};
