// Playing with the keyboard on the desktop: 1, 2 and 3 pick the block in that slot of the tray,
// the arrow keys move it one cell at a time over the board (the landing preview shows where it
// would land), Enter drops it and Escape sends it home; H asks the scene for a hint
// (SceneVexel::showPlacementHint) while no block is held. A game controller's buttons come here
// too (DesktopControls): its right shoulder button picks the leftmost block on offer and its
// left one the rightmost, and while a block is held they pick its neighbour on that side
// (going round). Every step is a touch injected into the engine's event dispatcher as the
// mouse's finger (the only finger the game lets through), so the game's own rules decide what a
// key does: a pick, a drop or a refusal is the same as with a finger.
//
// Picking another block while one is held sends the held one home first; the new one is taken
// once the tray lets blocks be picked again (after the flight home), on the cell the other one
// was on when it fits there. A held block whose touch was cancelled (the window lost focus) is
// taken on by a new touch, as the game lets a later finger do.
//
// It keeps no pointer into the scene between keys except the block it holds.
#pragma once

#include "gameplay/BoardGrid.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Event.h"

#include <optional>

class BlockUI;
class SceneVexel;
class ThreeBlockUI;

class KeyboardPlay
{
public:
    // The first finger's id, the mouse's: the game takes no other finger.
    static constexpr int kTouchId = 0;
    // How many frames a pick waits for the tray (a block flying home) before it is given up.
    static constexpr int kPickWaitFrames = 60;

    // Handles one pressed key; false when the key is none of these or does nothing now.
    bool onKey(engine::KeyCode key, SceneVexel* scene);
    // The block on offer `step` slots along from the one held (1: to the right, -1: to the
    // left, going round); without one held, the first from that side. False when there is none
    // other.
    bool pickNeighbour(int step, SceneVexel* scene);
    // One frame has passed: a drop asked for while the block was still growing is let go now,
    // and a pick that waits for the tray is tried again.
    void onFrame(SceneVexel* scene);

    bool isHolding() const { return _block != nullptr; }
    // True while a pick waits for the tray.
    bool isPickWaiting() const { return _waitingPick.has_value(); }
    // The cell under the held block's first tile.
    const BoardCell& getAnchor() const { return _anchor; }

private:
    struct WaitingPick
    {
        int slot;
        BoardCell anchor;
        int framesLeft;
    };

    bool pick(int slot, SceneVexel* scene);
    // Picks now; false when the tray does not give the block now. The block goes on `anchor`
    // when it fits there, else in the middle of the board.
    bool pickNow(int slot, SceneVexel* scene, const std::optional<BoardCell>& anchor);
    bool move(int dx, int dy, SceneVexel* scene);
    // When the window lost focus its touch was cancelled: a new one takes the held block on.
    void resumeCancelledTouch();
    void sendHome(SceneVexel* scene);
    void release(SceneVexel* scene);
    // True when every cell the held block covers with its first tile on `anchor` is on the board.
    bool staysOnBoard(const BoardCell& anchor) const;
    // The slot (0 to 2) the block rests in.
    static int slotOf(const BlockUI* block);
    static BlockUI* blockInSlot(int slot, const ThreeBlockUI& tray);

    BlockUI* _block = nullptr;
    BoardCell _anchor;
    engine::Vec2 _finger;
    bool _releasePending = false;
    std::optional<WaitingPick> _waitingPick;
};
