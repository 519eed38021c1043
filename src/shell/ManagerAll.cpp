#include "shell/ManagerAll.h"

engine::ProcessValue<SceneVexel*> ManagerAll::sceneVexel{nullptr};
engine::ProcessValue<PopupEndGame*> ManagerAll::popUpEndGame{nullptr};
engine::ProcessValue<bool> ManagerAll::firstLauchedColor{true};
