// The playing screen. (Being built out: this first form carries only what the services need.)
#pragma once

#include "engine/Scene.h"

class SceneVexel : public engine::Layer
{
public:
    // Set while a game is over; read by the host, the save paths and the ads manager.
    static bool isGameOver;

    // The host's save request: the tray saves its blocks, then the board its tiles.
    void saveDataGameOnLocal();
};
