#include "gameplay/BlockDrop.h"

#include "gameplay/BlockPlacement.h"
#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/ClearingWave.h"
#include "gameplay/DropScore.h"
#include "gameplay/GameEnding.h"
#include "gameplay/GameSave.h"
#include "gameplay/PlayReport.h"
#include "gameplay/PointsFloat.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ThreeBlockUI.h"
#include "gameplay/TileUI.h"
#include "gameplay/TrayDeal.h"
#include "shell/SoundHelper.h"
#include "storage/Setting.h"

#include "engine/scene/Touch.h"

namespace {

constexpr const char* kSoundSelectBlock = "Sounds/select_block.mp3";
constexpr const char* kSoundAddBlock = "Sounds/add_block.wav";
constexpr const char* kSoundNewThreeBlock = "Sounds/new_three_block.mp3";
constexpr const char* kSoundAddFail = "Sounds/add_fail.mp3";

} // namespace

void BlockDrop::touchBegan(const engine::Touch& touch)
{
    _moved = false;
    ThreeBlockUI& tray = _parts.tray;
    // While lines clear, the wave must end before the next drop starts another one; a game that
    // is over takes no more drops. A block still held (by another finger, or after a cancelled
    // touch) stays the one this touch moves: picking another would leave it lifted off its slot.
    if (tray.getCurBlockSelected() == nullptr && tray.canDetectBlock() && !_parts.wave.isClearing() &&
        !_gameOver) {
        const engine::Vec2 p = tray.convertToNodeSpace(touch.getLocation());
        for (BlockUI* block : tray.getBlockList()) {
            if (!block->getRectUI().containsPoint(p)) {
                continue;
            }
            tray.setCurBlockSelected(block);
            // A block caught while it flies in follows the finger from now on.
            block->stopAllActionsByTag(TrayDeal::kDealActionTag);
            block->setPosition(p.x, p.y + block->getDistanceEnd() + kLiftAboveFinger);
            block->zoomOutAnimation();
            if (Setting::getInstance()->getPlaySoundSelectBlock()) {
                SoundHelper::playEffect(kSoundSelectBlock);
            }
            break;
        }
    }
    if (BlockUI* current = tray.getCurBlockSelected()) {
        tray.arrangeOrderBlocksFollowBy(current);
    }
}

void BlockDrop::touchMoved(const engine::Touch& touch)
{
    if (touch.getLocation().distance(touch.getStartLocation()) >= kMinimumTravel) {
        _moved = true;
    }
    if (BlockUI* current = _parts.tray.getCurBlockSelected()) {
        const engine::Vec2 p = _parts.tray.convertToNodeSpace(touch.getLocation());
        current->setPosition(p.x, p.y + current->getDistanceEnd() + kLiftAboveFinger);
    }
}

void BlockDrop::touchEnded()
{
    BlockUI* current = _parts.tray.getCurBlockSelected();
    if (current == nullptr) {
        return;
    }
    const bool fits = _parts.placement.isBlockAvailable(*current);
    // A block still held from a cancelled touch cannot land in a game that is over or on a
    // wave that has not ended.
    if (fits && _moved && !_gameOver && !_parts.wave.isClearing()) {
        land(*current);
        return;
    }
    _parts.tray.revertPositionAnimation();
    current->zoomInAnimation();
    _parts.tray.setCurBlockSelected(nullptr);
    SoundHelper::playEffect(kSoundAddFail);
}

void BlockDrop::land(BlockUI& block)
{
    SoundHelper::playEffect(kSoundAddBlock);
    for (TileUI* tile : block.getTileList()) {
        const int index = BoardGrid::indexOf(tile->getCellInBoard());
        _parts.board.ve1TileTaiViTri(index, tile->getPosInBoard(), block.getColor());
        _parts.board.setAvailableAtIndex(index, false);
    }
    scoreDrop(block);
    _parts.tray.koXaiBlockNayNua(&block);
    _parts.tray.setCurBlockSelected(nullptr);
    if (_parts.tray.getBlockList().empty()) {
        _parts.deal.dealNewSet();
        SoundHelper::playEffect(kSoundNewThreeBlock);
    }
    if (!_parts.placement.isPlayNext(false) && !_parts.wave.isClearing()) {
        _parts.ending.endGame();
    }
    _parts.deal.flyInIfWhole();
    // A kill or a crash loses at most this move. The board is saved as it will be once the wave
    // has ended, so saving now is saving after the clearing. The frame only hands it over: a
    // failed save is logged by the writer and reported at the next background; the next drop
    // tries again.
    _parts.save.handOver();
}

void BlockDrop::scoreDrop(BlockUI& block)
{
    std::vector<BoardCell> cells;
    for (const TileUI* tile : block.getTileList()) {
        cells.push_back(tile->getCellInBoard());
    }
    const DropScore score = DropScore::judge(_parts.board.getGrid(), cells);
    _parts.wave.takeTriggers(block, score);
    _parts.score.updateScore(score.points());
    _parts.report.drop(block, cells, score, _parts.score.getScore());
    _parts.wave.clearFullTile();
    if (_parts.points != nullptr) {
        _parts.points->show(score);
    }
}
