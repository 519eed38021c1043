// Whether the game in progress has ended, for the code below the game scene (the ads manager,
// the popups). The flag itself is the game scene's, SceneVexel::isGameOver; the application
// start installs the query that reads it.
#pragma once

#include <functional>

class GameStatus
{
public:
    using GameOverQuery = std::function<bool()>;
    static void setGameOverQuery(GameOverQuery query);
    // The installed query's answer; false while none is installed (no game has ended).
    static bool isGameOver();
};
