/*
 * Plays the game unattended by sending touches to the event dispatcher, advancing one step per
 * call of onFrame. While no drag is under way, onFrame first answers an open popup or the menu,
 * and otherwise hands the game scene to playOn. There a phase machine chooses a placement, touches
 * down, slides, holds, lifts, and then compares the score with the one noted before the touch to
 * tell a drop from a refusal. A drag that has begun runs through to that comparison before screens
 * are looked at again. The screen pointers serve only to recognise a popup or menu already seen or
 * pressed.
 */
#include "AutoPlayer.h"

#include "gameplay/BlockUI.h"
#include "gameplay/BoardUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ScoreUI.h"
#include "gameplay/ShapeTable.h"
#include "gameplay/ThreeBlockUI.h"
#include "menu/SceneMenu.h"
#include "popups/MenuItemSpriteEx.h"
#include "popups/PopupEndGame.h"
#include "popups/PopupManager.h"
#include "popups/PopupPause.h"
#include "shell/ManagerAll.h"
#include "shell/SceneInterface.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace {

constexpr const char* kTag = "autoplay";
constexpr int kSlideFrames = 8;
constexpr int kHoldFrames = 12; // longer than the 0.15 s zoom at 60 frames a second
constexpr int kMaxRefusals = 3; // a placement judged to fit but refused: give up then
constexpr float kDetourHeight = 160.0f; // the slide first rises, so a short drag still travels

engine::EventDispatcher* dispatcher()
{
    return engine::Director::getInstance()->getEventDispatcher();
}

// The main layer of the scene on show; nullptr while a fade runs between two scenes.
SceneInterface* layerOnShow()
{
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) {
        return nullptr;
    }
    // A missing tagged child and a layer of another type both come out as nullptr, so callers need
    // a single check.
    return dynamic_cast<SceneInterface*>(running->getChildByTag(SceneInterface::kMainLayerTag));
}

} // namespace

AutoPlayer::AutoPlayer(int drops) : _dropsWanted(drops)
{
}

bool AutoPlayer::isIdle(const SceneVexel* scene)
{
    const ThreeBlockUI* tray = scene->getTray();
    if (!tray->canDetectBlock() || scene->isClearing() || tray->getCurBlockSelected() != nullptr) {
        return false;
    }
    // An empty tray passes this test, as all_of is true for an empty list; choose() then simply
    // finds nothing.
    return std::all_of(tray->getBlockList().begin(), tray->getBlockList().end(),
                       [](const BlockUI* block) { return block->getNumberOfRunningActions() == 0; });
}

// Tries each tray block with its first tile on every board cell. The comparison is strict, so of
// equal candidates the first one found stays.
std::optional<AutoPlayer::Placement> AutoPlayer::choose(const SceneVexel* scene)
{
    const BoardGrid& grid = scene->getBoard()->getGrid();
    std::optional<Placement> best;
    int bestHeight = 0;
    for (BlockUI* block : scene->getTray()->getBlockList()) {
        for (int index = 0; index < BoardGrid::kCellCount; ++index) {
            const BoardCell anchor = BoardGrid::cellOf(index);
            const auto cells = ShapeTable::cellsCovered(block->getBlockType(), block->getRotation(), anchor);
            // The empty check has to come first: all_of would accept a shape that covers no cells
            // as fitting anywhere.
            if (cells.empty() || !std::all_of(cells.begin(), cells.end(),
                                              [&](const BoardCell& cell) { return grid.isFree(cell); })) {
                continue;
            }
            // Each candidate is tried on its own copy of the grid, so the scene's board stays
            // untouched.
            BoardGrid after = grid;
            int height = 0;
            for (const BoardCell& cell : cells) {
                after.setFree(BoardGrid::indexOf(cell), false);
                height += cell.y;
            }
            std::vector<int> rows;
            std::vector<int> columns;
            for (const BoardCell& cell : cells) {
                // Several tiles can share a row or column, so each is counted once. Three tiles
                // stacked in column 4 that complete that column and row 0 give one row and one
                // column, so lines is 2.
                if (std::find(rows.begin(), rows.end(), cell.y) == rows.end() && after.isRowFull(cell.y)) {
                    rows.push_back(cell.y);
                }
                if (std::find(columns.begin(), columns.end(), cell.x) == columns.end() &&
                    after.isColumnFull(cell.x)) {
                    columns.push_back(cell.x);
                }
            }
            const int lines = static_cast<int>(rows.size() + columns.size());
            // The height is the sum of the tiles' y values, so a tie favours small blocks as well
            // as low ones: one tile at y 2 (sum 2) beats four tiles at y 1 (sum 4).
            if (!best || lines > best->lines || (lines == best->lines && height < bestHeight)) {
                best = Placement{block, anchor, lines};
                bestHeight = height;
            }
        }
    }
    return best;
}

// Works backwards from the target: the tile's centre minus its offset within the block gives the
// block's position, and the finger belongs below that by the drag distance. With a tile centre of
// (300, 500), an offset of (-40, 0) and a distance of 100, the finger goes to (340, 400).
engine::Vec2 AutoPlayer::fingerFor(const SceneVexel* scene, const BlockUI* block, const BoardCell& cell)
{
    const engine::Vec2 tileCentre = scene->getBoard()->convertToWorldSpace(BoardGrid::cellCentre(cell));
    const engine::Vec2 offset = ShapeTable::rotatedCentres(block->getBlockType(), block->getRotation()).at(0);
    return tileCentre - offset - engine::Vec2(0.0f, block->getDistanceEnd() + SceneVexel::kLiftAboveFinger);
}

void AutoPlayer::finish(int afterFrames)
{
    _phase = Phase::Finishing;
    _idleFramesLeft = afterFrames;
}

// Has to be called once per frame while the screen is up, because both counters advance here.
// noticeScreen() sets the count to 0 for a new screen, so the earliest tap comes on the 30th call.
bool AutoPlayer::tapOnce(const engine::Node* screen, const engine::Node* button, const char* what)
{
    ++_screenFrames;
    ++_framesSincePress;
    if (button == nullptr || !button->isVisible() || _screenFrames < kSettleFrames) {
        return false;
    }
    // The retry delay applies to the same screen only; a different popup needs just its settling
    // time.
    if (_pressed == screen && _framesSincePress < kRetryFrames) {
        return false;
    }
    const engine::Vec2 centre = button->convertToWorldSpace(
        engine::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    engine::log::info(kTag, "pressing %s", what);
    dispatcher()->handleTouchBegan(kTouchId, centre);
    dispatcher()->handleTouchEnded(kTouchId, centre);
    // Stored for comparison and not dereferenced, since the tap may have closed the screen.
    _pressed = screen;
    _framesSincePress = 0;
    return true;
}

void AutoPlayer::noticeScreen(const engine::Node* screen)
{
    if (_screen != screen) {
        _screen = screen;
        _screenFrames = 0;
    }
}

// _framesSincePress can keep its value, because it is read only when _pressed matches the current
// screen.
void AutoPlayer::forgetScreen()
{
    _screen = nullptr;
    _pressed = nullptr;
    _screenFrames = 0;
}

void AutoPlayer::answerPopup(engine::Node* popup)
{
    // Read before noticeScreen(), which overwrites _screen.
    const bool firstSight = _screen != popup;
    noticeScreen(popup);
    if (auto* end = dynamic_cast<PopupEndGame*>(popup)) {
        if (_dropsMade >= _dropsWanted) {
            finish(1);
            return;
        }
        if (firstSight) {
            // Decided once per popup: after the press the offer hides while the video plays.
            _takeContinue = end->isContinueOffered() && !_continuedThisGame;
        }
        MenuItemSpriteEx* watch = end->getWatchVideoButton();
        // Before the press a vanished button means the offer is gone and replay is next. After the
        // press the choice stands, so replay is not tapped while the video runs.
        if (_takeContinue && _pressed != popup && (watch == nullptr || !watch->isVisible())) {
            _takeContinue = false; // the offer went before it was taken
        }
        if (_takeContinue) {
            if (tapOnce(popup, watch, "continue (watch a video)")) {
                _continuedThisGame = true;
                ++_continues;
            }
        } else if (tapOnce(popup, end->getReplayButton(), "replay")) {
            // Replay starts a new game, which may take one continue again.
            _continuedThisGame = false;
            ++_replays;
        }
        return;
    }
    if (auto* pause = dynamic_cast<PopupPause*>(popup)) {
        tapOnce(popup, pause->getResumeButton(), "resume");
    }
}

void AutoPlayer::pressPlay(engine::Node* menu)
{
    noticeScreen(menu);
    // The cast holds because onFrame() passes only a node it has already identified as a
    // SceneMenu.
    tapOnce(menu, static_cast<SceneMenu*>(menu)->getPlayButton(), "play");
}

void AutoPlayer::onFrame()
{
    if (_phase == Phase::Done) {
        return;
    }
    if (_phase == Phase::Finishing) {
        // Counts down before testing, so finish(1) ends the run on the next frame.
        if (--_idleFramesLeft <= 0) {
            _phase = Phase::Done;
            engine::log::info(kTag, "%i drops made, %i continues, %i replays; ending the run", _dropsMade,
                              _continues, _replays);
            engine::Director::getInstance()->end();
        }
        return;
    }
    // A finger in the middle of a drag finishes it first, whatever shows up meanwhile.
    if (_phase == Phase::Waiting) {
        if (PopupInterface* popup = PopupManager::getInstance()->getCurrentPopup()) {
            answerPopup(popup);
            return;
        }
        SceneInterface* layer = layerOnShow();
        if (auto* menu = dynamic_cast<SceneMenu*>(layer)) {
            pressPlay(menu);
            return;
        }
        // Neither a popup nor the menu: the next one seen is new, even where a popup reuses the
        // memory of the last or the kept menu shows again.
        forgetScreen();
        // The game scene must be the layer on show, not merely exist, or touches would land on
        // another screen.
        if (dynamic_cast<SceneVexel*>(layer) == nullptr || ManagerAll::sceneVexel == nullptr) {
            return;
        }
    }
    playOn(ManagerAll::sceneVexel);
}

void AutoPlayer::playOn(SceneVexel* scene)
{
    if (SceneVexel::isGameOver && _phase == Phase::Waiting) {
        return; // the end-game popup comes
    }
    switch (_phase) {
    case Phase::Waiting: {
        // After the last drop the run still waits for the board and tray to come to rest before it
        // ends.
        if (_dropsMade >= _dropsWanted) {
            if (isIdle(scene)) {
                finish(1);
            }
            return;
        }
        if (!isIdle(scene)) {
            return;
        }
        const std::optional<Placement> placement = choose(scene);
        if (!placement) {
            return; // the scene's own fit search ends the game
        }
        _block = placement->block;
        _start = scene->getTray()->convertToWorldSpace(_block->getMyInitDraggingPos());
        _end = fingerFor(scene, _block, placement->firstTile);
        // Noted before the touch, as Released tells a drop from a refusal by this value alone.
        _scoreBefore = scene->getScoreUI()->getScore();
        dispatcher()->handleTouchBegan(kTouchId, _start);
        _phase = Phase::Dragging;
        _frame = 0;
        return;
    }
    case Phase::Dragging: {
        ++_frame;
        // The slide is a straight line plus a parabola. At frame 4 t is 0.5, half way with the
        // full rise of 160; at frame 8 t is 1, where the rise is 0 and the finger is exactly at
        // _end.
        const float t = static_cast<float>(_frame) / kSlideFrames;
        const engine::Vec2 straight = _start + (_end - _start) * t;
        const float rise = kDetourHeight * 4.0f * t * (1.0f - t);
        dispatcher()->handleTouchMoved(kTouchId, straight + engine::Vec2(0.0f, rise));
        if (_frame >= kSlideFrames) {
            _phase = Phase::Holding;
            _frame = 0;
        }
        return;
    }
    case Phase::Holding:
        // The finger stays still at _end and no touch is sent until the lift. Counted from the
        // touch down, the moves fall on frames 1 to 8, the lift on frame 20 and the score check on
        // frame 21.
        if (++_frame >= kHoldFrames) {
            dispatcher()->handleTouchEnded(kTouchId, _end);
            _phase = Phase::Released;
        }
        return;
    case Phase::Released: {
        // Every drop scores at least a point; a refused block flies home and scores nothing.
        const bool dropped = scene->getScoreUI()->getScore() != _scoreBefore;
        _block = nullptr;
        if (dropped) {
            ++_dropsMade;
        } else if (++_refusals >= kMaxRefusals) {
            engine::log::error(kTag, "the game refused %i drops that looked as if they fit; giving up",
                               _refusals);
            finish(1);
            return;
        }
        _phase = Phase::Waiting;
        return;
    }
    // onFrame() returns before reaching playOn() in these phases; they are listed to complete the
    // switch.
    case Phase::Finishing:
    case Phase::Done:
        return;
    }
}
