#include "gameplay/SceneVexel.h"

bool SceneVexel::isGameOver = false;

void SceneVexel::saveDataGameOnLocal() {}
