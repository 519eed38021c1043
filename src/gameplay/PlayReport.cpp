/*
 * Passes what happens in the game on to one watcher, when there is one. offeredBlocks reads the
 * tray afresh at each call, so offer has to come after the tray holds the new set, and gameOver
 * while it still holds the last one. Besides the watcher, the only state kept is whether the offer
 * was restored.
 */
#include "gameplay/PlayReport.h"

#include "gameplay/BlockUI.h"
#include "gameplay/DropScore.h"
#include "gameplay/ThreeBlockUI.h"

void PlayReport::setObserver(GamePlayObserver* observer, bool gameOver)
{
    _observer = observer;
    if (_observer == nullptr) {
        return;
    }
    _observer->onOffer(offeredBlocks(), _offerRestored);
    if (gameOver) {
        _observer->onGameOver(offeredBlocks());
    }
}

void PlayReport::offer(bool restored)
{
    // Kept even when nobody watches: setObserver passes it on to a later watcher, and the scene
    // reads it after loading.
    _offerRestored = restored;
    if (_observer != nullptr) {
        _observer->onOffer(offeredBlocks(), restored);
    }
}

void PlayReport::drop(const BlockUI& block, const std::vector<BoardCell>& cells, const DropScore& score,
                      int scoreAfter)
{
    // Leaves before the cells, rows and columns are copied into a report.
    if (_observer == nullptr) {
        return;
    }
    DropReport report;
    report.block = {block.getBlockType(), block.getRotation(), block.getColor()};
    report.cells = cells;
    report.rows = score.rows();
    report.columns = score.columns();
    report.points = score.points();
    report.scoreAfter = scoreAfter;
    _observer->onDrop(report);
}

void PlayReport::cleared(const std::vector<BoardCell>& cells)
{
    if (_observer != nullptr) {
        _observer->onCleared(cells);
    }
}

void PlayReport::gameOver()
{
    if (_observer != nullptr) {
        _observer->onGameOver(offeredBlocks());
    }
}

void PlayReport::continued(const std::vector<BoardCell>& freed)
{
    if (_observer != nullptr) {
        _observer->onContinue(freed);
    }
}

void PlayReport::restarted()
{
    if (_observer != nullptr) {
        _observer->onRestart();
    }
}

std::vector<OfferedBlock> PlayReport::offeredBlocks() const
{
    std::vector<OfferedBlock> blocks;
    for (const BlockUI* block : _tray.getBlockList()) {
        blocks.push_back({block->getBlockType(), block->getRotation(), block->getColor()});
    }
    return blocks;
}
