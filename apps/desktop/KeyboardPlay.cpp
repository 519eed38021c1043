#include "KeyboardPlay.h"

#include "AutoPlayer.h"

#include "gameplay/BlockDrop.h"
#include "gameplay/BlockUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// Where the finger goes to send a block home: the screen's lower-left corner. The block then
// hangs left of the board (its bounding box is centred on the finger's x), so at least one tile
// is off the board and the game refuses the drop, as it does for a finger let go there.
const engine::Vec2 kHomeFinger(0.0f, 0.0f);

} // namespace

bool KeyboardPlay::onKey(engine::KeyCode key, SceneVexel* scene)
{
    if (scene == nullptr) {
        return false;
    }
    resumeCancelledTouch();
    switch (key) {
    case engine::KeyCode::Digit1:
        return pick(0, scene);
    case engine::KeyCode::Digit2:
        return pick(1, scene);
    case engine::KeyCode::Digit3:
        return pick(2, scene);
    case engine::KeyCode::Left:
        return move(-1, 0, scene);
    case engine::KeyCode::Right:
        return move(1, 0, scene);
    case engine::KeyCode::Up:
        return move(0, 1, scene);
    case engine::KeyCode::Down:
        return move(0, -1, scene);
    case engine::KeyCode::Enter:
        if (_block == nullptr) {
            return false;
        }
        _releasePending = true;
        onFrame(scene);
        return true;
    case engine::KeyCode::Back:
        if (_block == nullptr) {
            // A pick that waits is called off.
            const bool waited = _waitingPick.has_value();
            _waitingPick.reset();
            return waited;
        }
        sendHome(scene);
        return true;
    case engine::KeyCode::H:
        return _block == nullptr && scene->showPlacementHint();
    default:
        return false;
    }
}

int KeyboardPlay::slotOf(const BlockUI* block)
{
    for (int slot = 0; slot < 3; ++slot) {
        if (std::fabs(block->getMyInitDraggingPos().x - ThreeBlockUI::slotPosition(slot).x) < 1.0f) {
            return slot;
        }
    }
    return -1;
}

BlockUI* KeyboardPlay::blockInSlot(int slot, const ThreeBlockUI& tray)
{
    const auto& blocks = tray.getBlockList();
    const auto found = std::find_if(blocks.begin(), blocks.end(),
                                    [slot](const BlockUI* block) { return slotOf(block) == slot; });
    return found == blocks.end() ? nullptr : *found;
}

bool KeyboardPlay::pickNeighbour(int step, SceneVexel* scene)
{
    if (scene == nullptr || step == 0) {
        return false;
    }
    step = step > 0 ? 1 : -1;
    const int held = _block != nullptr ? slotOf(_block) : _waitingPick ? _waitingPick->slot : -1;
    // Without a block held, counting starts just outside the tray on the side it comes from.
    const int from = held >= 0 ? held : step > 0 ? -1 : 3;
    for (int i = 1; i <= 3; ++i) {
        const int slot = ((from + step * i) % 3 + 3) % 3;
        if (slot == held) {
            break;
        }
        if (blockInSlot(slot, *scene->getTray()) != nullptr) {
            return pick(slot, scene);
        }
    }
    return false;
}

bool KeyboardPlay::pick(int slot, SceneVexel* scene)
{
    ThreeBlockUI* tray = scene->getTray();
    if (_block == nullptr && tray->getCurBlockSelected() != nullptr) {
        // The mouse holds one.
        return false;
    }
    if (blockInSlot(slot, *tray) == nullptr) {
        return false;
    }
    if (_block == nullptr) {
        if (_waitingPick) {
            // The one held a moment ago is still flying home: this one is taken instead.
            _waitingPick->slot = slot;
            return true;
        }
        return pickNow(slot, scene, std::nullopt);
    }
    if (slotOf(_block) == slot) {
        return false;
    }
    const BoardCell anchor = _anchor;
    sendHome(scene);
    _waitingPick = WaitingPick{slot, anchor, kPickWaitFrames};
    return true;
}

bool KeyboardPlay::pickNow(int slot, SceneVexel* scene, const std::optional<BoardCell>& anchor)
{
    ThreeBlockUI* tray = scene->getTray();
    BlockUI* block = blockInSlot(slot, *tray);
    if (block == nullptr) {
        return false;
    }
    const engine::Vec2 home = tray->convertToWorldSpace(block->getMyInitDraggingPos());
    dispatcher()->handleTouchBegan(kTouchId, home);
    if (tray->getCurBlockSelected() != block) {
        // Not pickable now (a wave is clearing, a deal is flying in, the game is over).
        dispatcher()->handleTouchEnded(kTouchId, home);
        return false;
    }
    _block = block;
    if (anchor && staysOnBoard(*anchor)) {
        _anchor = *anchor;
    } else {
        // Start with the block's cells centred on the board.
        int minX = BoardGrid::kSide;
        int minY = BoardGrid::kSide;
        int maxX = -BoardGrid::kSide;
        int maxY = -BoardGrid::kSide;
        for (const BoardCell& cell :
             ShapeTable::cellsCovered(block->getBlockType(), block->getRotation(), {0, 0})) {
            minX = std::min(minX, cell.x);
            minY = std::min(minY, cell.y);
            maxX = std::max(maxX, cell.x);
            maxY = std::max(maxY, cell.y);
        }
        _anchor = {(BoardGrid::kSide - (maxX - minX + 1)) / 2 - minX,
                   (BoardGrid::kSide - (maxY - minY + 1)) / 2 - minY};
    }
    _finger = AutoPlayer::fingerFor(scene, block, _anchor);
    dispatcher()->handleTouchMoved(kTouchId, _finger);
    return true;
}

bool KeyboardPlay::staysOnBoard(const BoardCell& anchor) const
{
    const auto cells = ShapeTable::cellsCovered(_block->getBlockType(), _block->getRotation(), anchor);
    return std::all_of(cells.begin(), cells.end(),
                       [](const BoardCell& cell) { return BoardGrid::isInside(cell); });
}

bool KeyboardPlay::move(int dx, int dy, SceneVexel* scene)
{
    if (_block == nullptr) {
        return false;
    }
    const BoardCell next{_anchor.x + dx, _anchor.y + dy};
    if (!staysOnBoard(next)) {
        return false;
    }
    _anchor = next;
    _finger = AutoPlayer::fingerFor(scene, _block, _anchor);
    dispatcher()->handleTouchMoved(kTouchId, _finger);
    return true;
}

void KeyboardPlay::resumeCancelledTouch()
{
    if (_block == nullptr) {
        return;
    }
    const std::vector<int> active = dispatcher()->activeTouchIds();
    if (std::find(active.begin(), active.end(), kTouchId) != active.end()) {
        return;
    }
    // The game keeps a block whose touch was cancelled lifted, for the next touch to carry on;
    // this one begins a little below the finger and comes back, so that it counts as a drag.
    dispatcher()->handleTouchBegan(kTouchId, _finger - engine::Vec2(0.0f, 2.0f * BlockDrop::kMinimumTravel));
    dispatcher()->handleTouchMoved(kTouchId, _finger);
}

void KeyboardPlay::sendHome(SceneVexel*)
{
    dispatcher()->handleTouchMoved(kTouchId, kHomeFinger);
    dispatcher()->handleTouchEnded(kTouchId, kHomeFinger);
    _block = nullptr;
    _releasePending = false;
}

void KeyboardPlay::release(SceneVexel*)
{
    dispatcher()->handleTouchEnded(kTouchId, _finger);
    _block = nullptr;
    _releasePending = false;
}

void KeyboardPlay::onFrame(SceneVexel* scene)
{
    if (scene == nullptr) {
        return;
    }
    if (_waitingPick) {
        const ThreeBlockUI* tray = scene->getTray();
        if (tray->getCurBlockSelected() != nullptr || --_waitingPick->framesLeft <= 0) {
            // The mouse took a block meanwhile, or the tray stayed closed.
            _waitingPick.reset();
        } else if (tray->canDetectBlock() && pickNow(_waitingPick->slot, scene, _waitingPick->anchor)) {
            _waitingPick.reset();
        }
    }
    if (_block == nullptr) {
        return;
    }
    if (scene->getTray()->getCurBlockSelected() != _block) {
        // The mouse took over and let the block go.
        _block = nullptr;
        _releasePending = false;
        return;
    }
    resumeCancelledTouch();
    // The drop test measures the tiles as drawn: let go only once the block has its full size.
    if (_releasePending && _block->getActionByTag(BlockUI::kZoomActionTag) == nullptr) {
        release(scene);
    }
}
