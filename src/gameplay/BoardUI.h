// The 10 x 10 board: per cell a background tile that is always shown, a free/occupied flag and
// one coloured tile made in advance and shown while the cell is occupied, plus the list of the
// coloured tiles lying on the board in order of arrival.
//
// The flags and the cell arithmetic live in a BoardGrid (plain data); this node adds the tiles.
// All tiles are children of the board and owned by it; the lists hold non-owning pointers. The
// 200 tiles are made with the board, so filling and freeing a cell during play only shows, hides,
// moves and recolours existing tiles; only a restore makes new ones.
#pragma once

#include "gameplay/BoardGrid.h"
#include "gameplay/TileType.h"
#include "storage/DataTitleUp.h"

#include "engine/scene/Node.h"

#include <vector>

class LandingPreview;
class TileUI;

class BoardUI : public engine::Node
{
public:
    static constexpr float kSide = 1300.0f;
    // Lines of text over the board (a clear's points, the hint's message): above every tile and
    // the landing preview.
    static constexpr int kTextZOrder = 20;

    [[nodiscard]] static BoardUI* create(const engine::Size& size);

    using engine::Node::init;
    [[nodiscard]] virtual bool init(const engine::Size& size);
    // Makes the background and ready tiles, in cell-index order; false when a frame is missing.
    [[nodiscard]] bool initUI();

    // A copy of the 100 flags, by cell index (true = free).
    // Named by the behaviour; the game does not call it (tests do).
    std::vector<bool> getAvailableList() const;
    void setAvailableAtIndex(int index, bool free);
    bool isAvailableAtIndex(int index) const { return _grid.isFree(index); }
    const BoardGrid& getGrid() const { return _grid; }

    const std::vector<TileUI*>& getTileBackgroundList() const { return _backgroundTiles; }
    // Named by the behaviour; the game does not call it (tests do).
    TileUI* getTileAtIndexInBoard(int index) const;
    int getCountTileListInBoard() const { return static_cast<int>(_tilesInBoard.size()); }
    const std::vector<TileUI*>& getTileListInBoard() const { return _tilesInBoard; }
    // The ready tile of a cell (for tests and the share card), or nullptr.
    TileUI* getReadyTileAtIndex(int index) const;

    // Shows the ready tile of `index` at `cell` in `colour` and appends it to the tiles in board.
    // The caller marks the cell occupied.
    void ve1TileTaiViTri(int index, const engine::Vec2& cell, const TileType& colour);
    // Hides the tile and takes it out of the tiles in board; the caller frees the cell.
    void removeTileFormBoard(TileUI* tile);

    // The records of the tiles in board, in list order, leaving out `leaveOut` (tiles of a wave
    // that is still vanishing).
    std::vector<DataTitleUp> getDataTitleUps(const std::vector<TileUI*>& leaveOut = {}) const;
    // Writes those records, and nothing else, to the snapshot file. Named by the behaviour; the
    // game does not call it (tests do): it saves blocks, tiles and score as one (GameSave).
    void saveStateAllTiles(const std::vector<TileUI*>& leaveOut = {});
    // Rebuilds tiles in board from records: new tiles at the saved cells, cells occupied; a
    // record outside the board or for a cell already taken is skipped (logged).
    void loadStateAllTiles(const std::vector<DataTitleUp*>& records);
    // Every background tile shows the current background frame.
    void updateBackgroundWithNight();
    // The landing preview drawn over the tiles, or nullptr when its frames are missing.
    LandingPreview* getLandingPreview() const { return _preview; }

protected:
    BoardUI() = default;

private:
    BoardGrid _grid;
    // Non-owning: every tile is a child of this node.
    std::vector<TileUI*> _tilesInBoard;
    std::vector<TileUI*> _backgroundTiles;
    std::vector<TileUI*> _readyTiles;
    LandingPreview* _preview = nullptr;
};
