// The end of a game and what follows it: the game over (the strips, the snow and the banner at
// once, the end-game popup a moment later), the continue after a watched video (half the board
// freed as a run of consecutive drops, a new set dealt, the banner back at the bottom), the
// restart (an empty board, score 0, a new set), and what leaving for the menu does to a game
// that ends on the way. Each comes with the ad and banner calls it makes.
//
// It sets and clears the process-wide game-over flag it is given (SceneVexel::isGameOver). The
// end-game popup is shown through the popup manager, queued behind an open pause popup; one that
// waits there when a restart or the way to the menu replaces the game is dropped, so it never
// opens over a game it does not belong to. A popup that cannot be made is logged and the
// finished game is discarded all the same.
//
// Non-owning: everything it acts on belongs to the scene.
#pragma once

#include "engine/base/ProcessValue.h"

class BannerAndSnow;
class BlockPlacement;
class BoardUI;
class ClearingWave;
class PlayReport;
class ScoreUI;
class ThreeBlockUI;
class TrayDeal;
namespace engine {
class Node;
}

class GameEnding
{
public:
    static constexpr float kEndGameDelay = 0.01f;
    static constexpr int kEndGameActionTag = 7103; // the short delay before the end-game popup

    // What a game's end acts on: the scene layer runs the delay before the popup.
    struct Parts
    {
        engine::Node& scene;
        BoardUI& board;
        ThreeBlockUI& tray;
        ScoreUI& score;
        BannerAndSnow& cover;
        ClearingWave& wave;
        const BlockPlacement& placement;
        TrayDeal& deal;
        PlayReport& report;
    };

    GameEnding(const Parts& parts, engine::ProcessValue<bool>& gameOver) : _parts(parts), _gameOver(gameOver)
    {
    }

    // Ends the game (delayShowPopupEndGame).
    void endGame();
    // The continue (resetThreeBlock): the wave forgotten, half the board freed, a new set.
    void continueGame();
    // Frees half of the board's tiles, a run of consecutive arrivals (freeTileToContinue).
    void freeTileToContinue();
    // Frees every tile of the board (freeAllTile).
    void freeAllTile();
    // A new game on the same scene (handlEventRestartGame).
    void restart();
    // A new game may continue again: the count of rewarded videos shown goes back to 0 (a
    // restart, and a fresh deal when the scene is made).
    void allowContinuesAgain();
    // The kept scene handed out again (checkRestartGameIfGameOver).
    void checkRestartGameIfGameOver();
    // On the way to the menu: the popups of this game still waiting in the queue go, and until
    // the scene is on stage again (arrive) a game that ends opens none and is discarded.
    void leave();
    void arrive() { _leaving = false; }

private:
    void showPopupEndGame();

    Parts _parts;
    engine::ProcessValue<bool>& _gameOver;
    bool _leaving = false;
};
