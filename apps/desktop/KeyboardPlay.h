// Playing with the keyboard on the desktop: 1, 2 and 3 pick the block in that slot of the tray,
// the arrow keys move it one cell at a time over the board (the landing preview shows where it
// would land), Enter drops it and Escape sends it home; H asks the scene for a hint
// (SceneVexel::showPlacementHint) while no block is held. Every step is a touch injected into the
// engine's event dispatcher as the mouse's finger (the only finger the game lets through), so the
// game's own rules decide what a key does: a pick, a drop or a refusal is the same as with a
// finger.
//
// It keeps no pointer into the scene between keys except the block it holds.
#pragma once

#include "gameplay/BoardGrid.h"

#include "engine/base/Geometry.h"
#include "engine/scene/Event.h"

class BlockUI;
class SceneVexel;

class KeyboardPlay
{
public:
    // The first finger's id, the mouse's: the game takes no other finger.
    static constexpr int kTouchId = 0;

    // Handles one pressed key; false when the key is none of these or does nothing now.
    bool onKey(engine::KeyCode key, SceneVexel* scene);
    // One frame has passed: a drop asked for while the block was still growing is let go now.
    void onFrame(SceneVexel* scene);

    bool isHolding() const { return _block != nullptr; }
    // The cell under the held block's first tile.
    const BoardCell& getAnchor() const { return _anchor; }

private:
    bool pick(int slot, SceneVexel* scene);
    bool move(int dx, int dy, SceneVexel* scene);
    void sendHome(SceneVexel* scene);
    void release(SceneVexel* scene);
    // True when every cell the held block covers with its first tile on `anchor` is on the board.
    bool staysOnBoard(const BoardCell& anchor) const;

    BlockUI* _block = nullptr;
    BoardCell _anchor;
    engine::Vec2 _finger;
    bool _releasePending = false;
};
