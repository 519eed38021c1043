#include "KeyboardPlay.h"

#include "AutoPlayer.h"

#include "gameplay/BlockUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <cmath>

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
            return false;
        }
        sendHome(scene);
        return true;
    case engine::KeyCode::H:
        return _block == nullptr && scene->showPlacementHint();
    default:
        return false;
    }
}

bool KeyboardPlay::pick(int slot, SceneVexel* scene)
{
    ThreeBlockUI* tray = scene->getTray();
    if (_block != nullptr || tray->getCurBlockSelected() != nullptr) {
        return false;
    }
    const float slotX = ThreeBlockUI::slotPosition(slot).x;
    const auto& blocks = tray->getBlockList();
    const auto found = std::find_if(blocks.begin(), blocks.end(), [slotX](const BlockUI* block) {
        return std::fabs(block->getMyInitDraggingPos().x - slotX) < 1.0f;
    });
    if (found == blocks.end()) {
        return false;
    }
    BlockUI* block = *found;
    const engine::Vec2 home = tray->convertToWorldSpace(block->getMyInitDraggingPos());
    dispatcher()->handleTouchBegan(kTouchId, home);
    if (tray->getCurBlockSelected() != block) {
        // Not pickable now (a wave is clearing, a deal is flying in, the game is over).
        dispatcher()->handleTouchEnded(kTouchId, home);
        return false;
    }
    _block = block;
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
    if (_block == nullptr || scene == nullptr) {
        return;
    }
    if (scene->getTray()->getCurBlockSelected() != _block) {
        // The mouse took over and let the block go.
        _block = nullptr;
        _releasePending = false;
        return;
    }
    // The drop test measures the tiles as drawn: let go only once the block has its full size.
    if (_releasePending && _block->getActionByTag(BlockUI::kZoomActionTag) == nullptr) {
        release(scene);
    }
}
