/*
 * Gives the two shared pointers and the colour flag their start values.
 */
#include "shell/ManagerAll.h"

SceneVexel* ManagerAll::sceneVexel = nullptr;
PopupEndGame* ManagerAll::popUpEndGame = nullptr;
bool ManagerAll::firstLauchedColor = true;
