// What a watcher of the game (the desktop launcher's trace, tests) hears from the game scene:
// deals and restores, drops with their score, the freeing of cleared cells, the end of the
// game, the continue and the restart. The scene holds one non-owning pointer to an observer and calls it
// synchronously on the main thread; the observer must outlive the scene or be unset first.
#pragma once

#include "gameplay/BlockType.h"
#include "gameplay/BoardGrid.h"
#include "gameplay/TileType.h"

#include <vector>

// One block on offer, as a watcher sees it.
struct OfferedBlock
{
    BlockType blockType = BlockType::Single;
    float angle = 0.0f; // the block's rotation, degrees clockwise
    TileType colour = TileType::Blue;
};

struct DropReport
{
    OfferedBlock block;
    std::vector<BoardCell> cells; // covered by the drop, in tile order
    std::vector<int> rows; // completed by the drop, in the order found
    std::vector<int> columns;
    int points = 0;
    int scoreAfter = 0;
};

class GamePlayObserver
{
public:
    virtual ~GamePlayObserver() = default;
    // A new set was dealt (restored = false) or a saved offer was put back (restored = true).
    virtual void onOffer(const std::vector<OfferedBlock>& blocks, bool restored) = 0;
    virtual void onDrop(const DropReport& drop) = 0;
    // The last tile of a clearing wave has vanished; these cells are free again.
    virtual void onCleared(const std::vector<BoardCell>& cells) = 0;
    // No block on offer fits the board.
    virtual void onGameOver(const std::vector<OfferedBlock>& blocks) = 0;
    // A finished game goes on: these cells were freed (a new set is reported through onOffer).
    virtual void onContinue(const std::vector<BoardCell>& freed) = 0;
    // The board was emptied and the score set to 0 (the new set follows through onOffer).
    virtual void onRestart() = 0;
};
