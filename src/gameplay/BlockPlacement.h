// Where a block would land, judged on the nodes as the player sees them: the drop test of a held
// block (every tile's probe point on a free cell of the board, one tile a cell, at full size
// whatever its zoom shows) and the fit search (whether any block on offer fits anywhere, by
// trying it on each of the 100 cells and putting it back). A passing test records in each tile
// the cell it would take; the fit search moves and scales blocks only within the call.
//
// Nothing here fails: a probe off the board, between cells or on a taken cell is a refusal.
// Non-owning: the scene layer (the frame of the board's square), the board and the tray are the
// scene's, and outlive it.
#pragma once

#include "gameplay/BoardGrid.h"

#include "engine/base/Geometry.h"

#include <vector>

namespace engine {
class Node;
}
class BlockUI;
class BoardUI;
class ThreeBlockUI;
class TileUI;

class BlockPlacement
{
public:
    BlockPlacement(const engine::Node& scene, BoardUI& board, ThreeBlockUI& tray)
        : _scene(scene), _board(board), _tray(tray)
    {
    }

    // The board's square in the scene layer's coordinates.
    engine::Rect boardRect() const;
    // Whether the tile's probe point lies off the board's square.
    bool isTileOutBoard(const TileUI& tile) const;
    // Whether the tile's probe point lies on a free cell, inside that cell's background tile; on
    // true the tile holds the cell.
    bool isTileAvailable(TileUI& tile) const;
    // Whether the block can be dropped where it is held (see above).
    bool isBlockAvailable(BlockUI& block) const;
    // True when some block on offer fits somewhere; with keep false every probed block is put
    // back where it was, at its tray size.
    bool isPlayNext(bool keep) const;
    // The fit search's own answer for a hint: the first block on offer, in list order, that fits
    // somewhere, with the cells (in tile order) of the first placement the search finds for it;
    // nullptr when none fits. Every probed block is put back where it was, at its tray size.
    BlockUI* findFirstFit(std::vector<BoardCell>& cells) const;

private:
    // Tries `block` on every cell in cell-index order; true at the first placement that fits, its
    // tiles then holding their cells. Unless keep, the block goes back where it was.
    bool fitsSomewhere(BlockUI& block, bool keep) const;

    const engine::Node& _scene;
    BoardUI& _board;
    ThreeBlockUI& _tray;
};
