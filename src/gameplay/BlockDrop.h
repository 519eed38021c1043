// The road of a drop, from the finger's side: a touch on a block on offer picks it (lifted above
// the finger and enlarged), the finger drags it, and letting go lands it where it fits, or sends
// it home when it does not fit, when the finger moved less than kMinimumTravel (a tap), or while
// a wave is clearing or the game is over. A landing takes the cells, scores the drop and starts
// the wave (its points rising over the lines it cleared), takes the block off the tray (a new set
// when it was the last), ends the game when no block on offer fits any more (once the wave, if
// any, has ended), and saves: a kill or a crash loses at most this move.
//
// One block is held at a time, whichever finger holds it. A save that cannot be written is
// logged by the storage and leaves the last one that counted; the next drop tries again.
// Non-owning: everything it acts on belongs to the scene; it reads the process-wide game-over
// flag it is given.
#pragma once

#include <vector>

namespace engine {
class Touch;
}
class BlockPlacement;
class BlockUI;
class BoardUI;
class ClearingWave;
class GameEnding;
class GameSave;
class PlayReport;
class PointsFloat;
class ScoreUI;
class ThreeBlockUI;
class TrayDeal;

class BlockDrop
{
public:
    static constexpr float kLiftAboveFinger = 250.0f; // a dragged block's bottom above the finger
    static constexpr float kMinimumTravel = 15.0f; // a touch shorter than this is a tap

    struct Parts
    {
        BoardUI& board;
        ThreeBlockUI& tray;
        ScoreUI& score;
        const BlockPlacement& placement;
        ClearingWave& wave;
        TrayDeal& deal;
        PlayReport& report;
        GameEnding& ending;
        const GameSave& save;
        PointsFloat* points; // nullptr without the score's font
    };

    BlockDrop(const Parts& parts, const bool& gameOver) : _parts(parts), _gameOver(gameOver) {}

    void touchBegan(const engine::Touch& touch);
    void touchMoved(const engine::Touch& touch);
    void touchEnded();
    // Scores a drop whose cells are taken and starts the wave (handleCalculatorScore).
    void scoreDrop(BlockUI& block);

private:
    void land(BlockUI& block);

    Parts _parts;
    const bool& _gameOver;
    bool _moved = false;
};
