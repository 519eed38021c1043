// The clearing wave: the rows and columns a drop completed vanish tile by tile. Each completed
// line starts on its cell of the diagonal from the bottom-left to the top-right corner and runs
// outward both ways at kWaveStep a cell; a tile on a completed row and a completed column is
// scheduled twice, the later pass winning, and counted once. The cells stay taken until the last
// tile has vanished, then all are freed at once, and no block can be picked meanwhile.
//
//   wave.takeTriggers(block, DropScore::judge(...));   // the drop's tiles that completed lines
//   wave.clearFullTile();                              // schedules every tile of those lines
//   // ...each vanished tile, through SceneVexel::handlAfterEffectClearDone:
//   if (wave.countVanished()) { const auto& freed = wave.finish(); ... }
//
// A continue or a restart that cuts a wave short forgets it: the tiles still vanishing no longer
// count, and their late reports end nothing. Non-owning: the board, the tray and the tiles listed are the
// scene's; the lists hold no references.
#pragma once

#include "gameplay/BoardGrid.h"

#include <vector>

class BlockUI;
class BoardUI;
class DropScore;
class ThreeBlockUI;
class TileUI;

class ClearingWave
{
public:
    static constexpr float kWaveStep = 0.03f; // delay between neighbouring vanishing tiles

    ClearingWave(BoardUI& board, ThreeBlockUI& tray) : _board(board), _tray(tray) {}

    // Marks the block's tiles that completed a row or a column and makes them, each once, the
    // trigger tiles of the next wave.
    void takeTriggers(const BlockUI& block, const DropScore& score);
    // Schedules the vanishing of the trigger tiles' lines (nothing without trigger tiles).
    void clearFullTile();
    // One tile of the wave has vanished; true when it was the last one.
    bool countVanished();
    // Frees the cells of the wave's tiles, takes the tiles off the board, lets the tray pick
    // again and returns the freed cells (valid until the next wave ends).
    const std::vector<BoardCell>& finish();
    // Drops the bookkeeping of a wave cut short; its tiles stay where they are.
    void forget();

    const std::vector<TileUI*>& getClearingTiles() const { return _clearingTiles; }
    const std::vector<TileUI*>& getTriggerTiles() const { return _triggerTiles; }
    bool isClearing() const { return !_clearingTiles.empty(); }

private:
    // Puts `tile` on the wave after `delay` seconds, once.
    void scheduleVanish(TileUI* tile, float delay);
    // The tiles in board lying on `cell`, each one step of the wave after the last.
    void scheduleCell(const BoardCell& cell, float& delay);
    // The wave along a completed column (or row) `line`.
    void scheduleLine(int line, bool column);

    BoardUI& _board;
    ThreeBlockUI& _tray;
    std::vector<TileUI*> _triggerTiles;
    std::vector<TileUI*> _clearingTiles;
    std::vector<BoardCell> _freedCells; // kept, so the end of every wave reuses its storage
    int _clearedCount = 0;
};
