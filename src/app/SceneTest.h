// An empty scene layer for trying things out; nothing in the game shows it.
#pragma once

#include "shell/SceneInterface.h"

class SceneTest : public SceneInterface
{
public:
    [[nodiscard]] static SceneTest* create();

    void registerObserverEvent() override {}
    SceneID getSceneID() override { return SceneIDTest; }

protected:
    SceneTest() = default;
};
