/*
 * Builds the board's tiles once, then shows and hides them as cells fill and empty, and turns the
 * tiles lying on the board into records and back. Background and ready tiles sit in parallel lists
 * addressed by cell index. Showing or removing a tile leaves the free flags alone, so the caller
 * has to pair each with setAvailableAtIndex, or flags and tiles drift apart. A restore is the
 * exception: it adds new tiles and marks their cells itself.
 */
#include "gameplay/BoardUI.h"

#include "gameplay/LandingPreview.h"
#include "gameplay/TileUI.h"
#include "storage/DataGameStorage.h"
#include "storage/DataTitleUp.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr const char* kTag = "board";
// Above every tile, also those a restore adds later.
constexpr int kPreviewZOrder = 10;
} // namespace

BoardUI* BoardUI::create(const engine::Size& size)
{
    return engine::createAutoreleased(new BoardUI(), [&](BoardUI& board) { return board.init(size); });
}

bool BoardUI::init(const engine::Size& size)
{
    if (!engine::Node::init()) {
        return false;
    }
    setContentSize(size);
    return initUI();
}

bool BoardUI::initUI()
{
    _backgroundTiles.reserve(BoardGrid::kCellCount);
    _readyTiles.reserve(BoardGrid::kCellCount);
    _tilesInBoard.reserve(BoardGrid::kCellCount);
    // Rows outside, columns inside: the push order then equals BoardGrid::indexOf, so cell (3, 2)
    // lands at position 23 of both lists. Swapping the loops would break every lookup by index.
    for (int y = 0; y < BoardGrid::kSide; ++y) {
        for (int x = 0; x < BoardGrid::kSide; ++x) {
            TileUI* background = TileUI::create(TileType::Empty);
            TileUI* ready = TileUI::create(TileType::Blue);
            if (background == nullptr || ready == nullptr) {
                engine::log::error(kTag, "the board cannot be built without its tile frames");
                return false;
            }
            background->setState(TileState::Background);
            background->setPosInBoard(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
            addChild(background);
            _backgroundTiles.push_back(background);
            addChild(ready);
            // A ready tile gets its cell and place only when ve1TileTaiViTri shows it.
            ready->setVisible(false);
            _readyTiles.push_back(ready);
        }
    }
    _grid.setAllFree();
    // The game plays on without it.
    _preview = LandingPreview::create();
    // Without a preview the pointer stays null, so users of getLandingPreview must check it.
    if (_preview != nullptr) {
        addChild(_preview, kPreviewZOrder);
    }
    return true;
}

std::vector<bool> BoardUI::getAvailableList() const
{
    return std::vector<bool>(_grid.flags().begin(), _grid.flags().end());
}

void BoardUI::setAvailableAtIndex(int index, bool free)
{
    _grid.setFree(index, free);
}

TileUI* BoardUI::getTileAtIndexInBoard(int index) const
{
    if (index < 0 || index >= getCountTileListInBoard()) {
        return nullptr;
    }
    return _tilesInBoard[static_cast<size_t>(index)];
}

TileUI* BoardUI::getReadyTileAtIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(_readyTiles.size())) {
        return nullptr;
    }
    return _readyTiles[static_cast<size_t>(index)];
}

void BoardUI::ve1TileTaiViTri(int index, const engine::Vec2& cell, const TileType& colour)
{
    if (index < 0 || index >= static_cast<int>(_readyTiles.size())) {
        engine::log::warn(kTag, "no cell with index %i to show a tile in", index);
        return;
    }
    TileUI* tile = _readyTiles[static_cast<size_t>(index)];
    // The clearing animation left the tile faded and shrunk, and may still be running on it.
    tile->stopAllActions();
    // The check on the ready list covers this access too, since initUI fills both lists in step.
    tile->setPosition(_backgroundTiles[static_cast<size_t>(index)]->getPosition());
    // Nothing here looks for an earlier entry, so a cell's tile must be removed before it is shown
    // again; otherwise it would be listed twice.
    _tilesInBoard.push_back(tile);
    tile->setVisible(true);
    // Stored as given, with no check against the index, so both must name the same cell: index 23
    // goes with (3, 2).
    tile->setPosInBoard(cell);
    tile->setScale(1.0f);
    tile->setOpacity(255);
    tile->changeColor(colour);
}

void BoardUI::removeTileFormBoard(TileUI* tile)
{
    if (tile == nullptr) {
        return;
    }
    // The tile is only hidden and remains a child of the board, which lets a ready tile be shown
    // again later.
    tile->setVisible(false);
    const auto found = std::find(_tilesInBoard.begin(), _tilesInBoard.end(), tile);
    if (found != _tilesInBoard.end()) {
        // Erasing keeps the order of the remaining tiles, and the saved records follow that order.
        _tilesInBoard.erase(found);
    }
}

std::vector<DataTitleUp> BoardUI::getDataTitleUps(const std::vector<TileUI*>& leaveOut) const
{
    std::vector<DataTitleUp> records;
    records.reserve(_tilesInBoard.size());
    for (const TileUI* tile : _tilesInBoard) {
        if (std::find(leaveOut.begin(), leaveOut.end(), tile) != leaveOut.end()) {
            continue;
        }
        records.push_back(*tile->getDataTitleUp());
    }
    return records;
}

void BoardUI::saveStateAllTiles(const std::vector<TileUI*>& leaveOut)
{
    std::vector<DataTitleUp> records = getDataTitleUps(leaveOut);
    // These pointers lead into the records vector, which must neither grow nor go away until the
    // save call has returned.
    std::vector<DataTitleUp*> view;
    for (DataTitleUp& record : records) {
        view.push_back(&record);
    }
    DataGameStorage::getInstance()->saveDataTileUpToFile(view);
}

void BoardUI::loadStateAllTiles(const std::vector<DataTitleUp*>& records)
{
    // A cell holds one tile. Further records for a taken cell are left out, with one line for
    // all of them: a file with thousands of them must not flood the log or the board.
    int duplicates = 0;
    BoardCell firstDuplicate{0, 0};
    for (const DataTitleUp* record : records) {
        if (record == nullptr) {
            continue;
        }
        const float column = std::trunc(record->posInBoardX);
        const float row = std::trunc(record->posInBoardY);
        // The range is tested while the values are still floats, so a NaN or huge saved number is
        // refused before the conversion to int.
        if (!(column >= 0.0f && column < BoardGrid::kSide && row >= 0.0f && row < BoardGrid::kSide)) {
            engine::log::warn(kTag, "skipped a saved tile outside the board (%g, %g)",
                              static_cast<double>(record->posInBoardX),
                              static_cast<double>(record->posInBoardY));
            continue;
        }
        const BoardCell cell{static_cast<int>(column), static_cast<int>(row)};
        const int index = BoardGrid::indexOf(cell);
        // The flag doubles as the duplicate test, so the first record for a cell wins. The board
        // is not emptied here: cells occupied before the call also turn records away.
        if (!_grid.isFree(index)) {
            if (duplicates++ == 0) {
                firstDuplicate = cell;
            }
            continue;
        }
        TileUI* tile = TileUI::create2(record);
        if (tile == nullptr) {
            // The cell is still free at this point, so a later record for it can take its place.
            continue;
        }
        addChild(tile);
        _tilesInBoard.push_back(tile);
        // The whole-number cell replaces the saved position: a record at (3.7, 2.0) ends up on (3,
        // 2).
        tile->setPosInBoard(engine::Vec2(static_cast<float>(cell.x), static_cast<float>(cell.y)));
        tile->setScale(1.0f);
        // Needed for the duplicate test of the records that follow. The cell's ready tile stays
        // hidden, as the new tile stands in its place.
        _grid.setFree(index, false);
    }
    // Three records for a free cell (4, 7) give one tile and a count of 2.
    if (duplicates > 0) {
        engine::log::warn(kTag, "skipped %i saved tiles on cells already taken, the first on (%i, %i)",
                          duplicates, firstDuplicate.x, firstDuplicate.y);
    }
}

void BoardUI::updateBackgroundWithNight()
{
    for (TileUI* tile : _backgroundTiles) {
        tile->combineBackgroundWithNight();
    }
}
