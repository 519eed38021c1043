#include "gameplay/ClearingWave.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/DropScore.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "shell/SoundHelper.h"

#include "engine/scene/Action.h"

#include <algorithm>

namespace {

constexpr const char* kSoundGetScore = "Sounds/get_score.mp3";

void appendOnce(std::vector<TileUI*>& list, TileUI* tile)
{
    if (std::find(list.begin(), list.end(), tile) == list.end()) {
        list.push_back(tile);
    }
}

} // namespace

void ClearingWave::takeTriggers(const BlockUI& block, const DropScore& score)
{
    _triggerTiles.clear();
    for (const LineHit& hit : score.hits()) {
        TileUI* tile = block.getTileList()[static_cast<size_t>(hit.tile)];
        if (hit.row) {
            tile->setHasRowClear(true);
        } else {
            tile->setHasColClear(true);
        }
        appendOnce(_triggerTiles, tile);
    }
}

void ClearingWave::clearFullTile()
{
    _clearingTiles.clear();
    _clearedCount = 0;
    if (_triggerTiles.empty()) {
        return;
    }
    SoundHelper::playEffect(kSoundGetScore);
    for (TileUI* trigger : _triggerTiles) {
        _tray.setDetectBlock(false);
        const BoardCell cell = trigger->getCellInBoard();
        if (trigger->getHasColClear() && cell.x >= 0 && cell.x < BoardGrid::kSide) {
            scheduleLine(cell.x, true);
        }
        if (trigger->getHasRowClear() && cell.y >= 0 && cell.y < BoardGrid::kSide) {
            scheduleLine(cell.y, false);
        }
    }
}

void ClearingWave::scheduleLine(int line, bool column)
{
    // The wave of a line starts on its cell of the diagonal and runs outward both ways, each way
    // with its own delays.
    const auto cellAt = [line, column](int k) { return column ? BoardCell{line, k} : BoardCell{k, line}; };
    float delay = 0.0f;
    for (int k = line; k < BoardGrid::kSide; ++k) {
        scheduleCell(cellAt(k), delay);
    }
    delay = 0.0f;
    for (int k = line - 1; k >= 0; --k) {
        scheduleCell(cellAt(k), delay);
    }
}

void ClearingWave::scheduleCell(const BoardCell& cell, float& delay)
{
    for (TileUI* tile : _board.getTileListInBoard()) {
        if (tile->getCellInBoard() == cell) {
            scheduleVanish(tile, delay);
            delay += kWaveStep;
        }
    }
}

void ClearingWave::scheduleVanish(TileUI* tile, float delay)
{
    // A tile on a completed row and a completed column comes here twice: the later pass wins.
    tile->stopAllActions();
    tile->runAction(
        engine::Sequence::create({engine::DelayTime::create(delay), tile->createHideAnimation()}));
    appendOnce(_clearingTiles, tile);
}

bool ClearingWave::countVanished()
{
    ++_clearedCount;
    return _clearedCount == static_cast<int>(_clearingTiles.size());
}

const std::vector<BoardCell>& ClearingWave::finish()
{
    _freedCells.clear();
    for (TileUI* tile : _clearingTiles) {
        const BoardCell cell = tile->getCellInBoard();
        _board.removeTileFormBoard(tile);
        _board.setAvailableAtIndex(BoardGrid::indexOf(cell), true);
        _freedCells.push_back(cell);
    }
    _clearingTiles.clear();
    _triggerTiles.clear();
    _tray.setDetectBlock(true);
    return _freedCells;
}

void ClearingWave::forget()
{
    // Tiles of a wave still running stay where they are: they are freed with the rest, and their
    // vanishing must no longer count towards the end of a wave.
    _clearingTiles.clear();
    _triggerTiles.clear();
    _clearedCount = 0;
}
