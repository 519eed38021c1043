// Process-wide pointers to the live game scene and end-game popup, through which the services
// reach them without depending on their headers, and the first-deal colour flag.
#pragma once

class SceneVexel;
class PopupEndGame;

class ManagerAll
{
public:
    // The live game scene, or nullptr while none exists.
    static SceneVexel* sceneVexel;
    // The end-game popup while it exists, or nullptr.
    static PopupEndGame* popUpEndGame;
    // Set until the first deal of the process has used its fixed colours.
    static bool firstLauchedColor;
};
