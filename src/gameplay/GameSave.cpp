/*
 * Moves a game between the scene's objects and the storage singletons. On the way in, loadSnapshot
 * has to succeed first, because restoreTiles and restoreBlocks only read what the storage then
 * holds. On the way out, handOver and save gather the same three things and differ in the storage
 * call they make.
 */
#include "gameplay/GameSave.h"

#include "gameplay/BoardUI.h"
#include "gameplay/ClearingWave.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

bool GameSave::loadSnapshot(bool tilesFirst)
{
    if (GameData::getInstance()->getUserData()->getSavedCurrentScore() < 1) {
        return false;
    }
    DataGameStorage* storage = DataGameStorage::getInstance();
    if (tilesFirst) {
        // The second file is not read when the first one fails to load.
        return storage->loadDataTileUpFromFile() && storage->loadDataBlockUIFromFile();
    }
    return storage->loadDataBlockUIFromFile() && storage->loadDataTileUpFromFile();
}

void GameSave::restoreTiles(BoardUI& board)
{
    board.loadStateAllTiles(DataGameStorage::getInstance()->getTiles());
}

void GameSave::restoreBlocks(ThreeBlockUI& tray, ScoreUI* score)
{
    tray.loadkStateAllBlocks(DataGameStorage::getInstance()->getBlocks());
    // Without a score display only the blocks are put back.
    if (score != nullptr) {
        score->restoreScore(GameData::getInstance()->getUserData()->getSavedCurrentScore());
    }
}

void GameSave::discard()
{
    DataGameStorage::getInstance()->clearLocal();
}

void GameSave::handOver() const
{
    if (!_gameOver) {
        // The wave's clearing tiles are passed along so that the board can leave them out.
        DataGameStorage::getInstance()->handOverGameInProgress(
            _tray.getDataBlockUIs(), _board.getDataTitleUps(_wave.getClearingTiles()),
            *GameData::getInstance()->getUserData());
    }
}

bool GameSave::save() const
{
    if (_gameOver) {
        return true;
    }
    return DataGameStorage::getInstance()->saveGameInProgress(
        _tray.getDataBlockUIs(), _board.getDataTitleUps(_wave.getClearingTiles()),
        *GameData::getInstance()->getUserData());
}
