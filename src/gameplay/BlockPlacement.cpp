#include "gameplay/BlockPlacement.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardGrid.h"
#include "gameplay/BoardUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"

#include <array>

engine::Rect BlockPlacement::boardRect() const
{
    const engine::Vec2 half(BoardUI::kSide / 2, BoardUI::kSide / 2);
    return engine::Rect(_board.getPosition() - half, engine::Size(BoardUI::kSide, BoardUI::kSide));
}

bool BlockPlacement::isTileOutBoard(const TileUI& tile) const
{
    const engine::Vec2 q = _scene.convertToNodeSpace(tile.getProbePoint());
    return !boardRect().containsPoint(q);
}

bool BlockPlacement::isTileAvailable(TileUI& tile) const
{
    if (isTileOutBoard(tile)) {
        return false;
    }
    const engine::Vec2 q = tile.getProbePoint();
    const std::optional<BoardCell> cell = BoardGrid::cellAt(_board.convertToNodeSpace(q));
    if (!cell) {
        return false;
    }
    const int index = BoardGrid::indexOf(*cell);
    if (!_board.isAvailableAtIndex(index)) {
        return false;
    }
    TileUI* background = _board.getTileBackgroundList()[static_cast<size_t>(index)];
    if (!background->getWorldBoundingBox().containsPoint(q)) {
        return false;
    }
    tile.setPosInBoardTemp(background->getPosInBoard());
    return true;
}

bool BlockPlacement::isBlockAvailable(BlockUI& block) const
{
    // Let go while it still grows from its tray size (a flick), the block's tiles are drawn
    // closer together than the cells, and two of them may probe one cell. It lands as it would
    // lie at full size, so it is judged there; the zoom then goes on from where it was.
    const float shown = block.getScale();
    block.setScale(BlockUI::kZoomedOutScale);
    std::array<bool, BoardGrid::kCellCount> claimed{};
    bool fits = true;
    for (TileUI* tile : block.getTileList()) {
        if (!isTileAvailable(*tile)) {
            fits = false;
            break;
        }
        // Rounding at a cell's edge could still map two tiles to one cell: one tile per cell.
        bool& cell = claimed[static_cast<size_t>(BoardGrid::indexOf(tile->getCellInBoard()))];
        if (cell) {
            fits = false;
            break;
        }
        cell = true;
    }
    block.setScale(shown);
    return fits;
}

bool BlockPlacement::isPlayNext(bool keep) const
{
    for (BlockUI* block : _tray.getBlockList()) {
        if (fitsSomewhere(*block, keep)) {
            return true;
        }
    }
    return false;
}

BlockUI* BlockPlacement::findFirstFit(std::vector<BoardCell>& cells) const
{
    cells.clear();
    for (BlockUI* block : _tray.getBlockList()) {
        if (fitsSomewhere(*block, false)) {
            // Put back, its tiles still hold the cells of the placement found.
            for (const TileUI* tile : block->getTileList()) {
                cells.push_back(tile->getCellInBoard());
            }
            return block;
        }
    }
    return nullptr;
}

bool BlockPlacement::fitsSomewhere(BlockUI& block, bool keep) const
{
    const engine::Vec2 halfCell(BoardGrid::kCellSize / 2, BoardGrid::kCellSize / 2);
    const std::vector<TileUI*>& backgrounds = _board.getTileBackgroundList();
    TileUI* first = block.getTileAtIndex(0);
    if (first == nullptr) {
        return false;
    }
    const engine::Vec2 remembered = block.getPosition();
    // Every probe, the first included, is taken at full size: at the tray scale the first
    // tile's offset is shrunk and the first probe would land on some other placement, never
    // testing the one where the block's far corner lies on cell 0.
    block.setScale(BlockUI::kZoomedOutScale);
    for (TileUI* background : backgrounds) {
        const engine::Vec2 target = background->getWorldBoundingBox().origin + halfCell;
        const engine::Vec2 f = first->getWorldBoundingBox().origin + halfCell;
        const engine::Vec2 blockInWorld = _tray.convertToWorldSpace(block.getPosition());
        block.setPosition(_tray.convertToNodeSpace(target + (f - blockInWorld)));
        block.setScale(BlockUI::kZoomedOutScale);
        if (isBlockAvailable(block)) {
            if (!keep) {
                block.setPosition(remembered);
                block.setScale(BlockUI::kZoomedInScale);
            }
            return true;
        }
    }
    if (!keep) {
        block.setPosition(remembered);
        block.setScale(BlockUI::kZoomedInScale);
    }
    return false;
}
