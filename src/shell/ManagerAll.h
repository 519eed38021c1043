// Process-wide pointers to the live game scene and end-game popup, and the first-deal colour
// flag. Both types are only declared here: the shell sits below the game scene and the popups,
// so only the layers that include their headers can use what the pointers point to.
#pragma once

#include "engine/base/ProcessValue.h"

class SceneVexel;
class PopupEndGame;

class ManagerAll
{
public:
    // The live game scene, or nullptr while none exists.
    static engine::ProcessValue<SceneVexel*> sceneVexel;
    // The end-game popup while it exists, or nullptr.
    static engine::ProcessValue<PopupEndGame*> popUpEndGame;
    // Set until the first deal of the process has used its fixed colours.
    static engine::ProcessValue<bool> firstLauchedColor;
};
