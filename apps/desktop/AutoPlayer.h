// The built-in player of --autoplay: it makes a given number of drops through real touches,
// injected into the engine's event dispatcher one frame at a time as a finger would (press on a
// block in the tray, slide, hold while the block grows, release), choosing a placement that
// fits and preferring one that clears lines. When it is done, or the game is over, it asks the
// director to end, so the run closes like a window and saves.
//
// It is stepped after every frame with the live game scene and keeps no pointer into the scene
// between frames except the block it is dragging.
#pragma once

#include "gameplay/BoardGrid.h"

#include "engine/Geometry.h"

#include <optional>
#include <vector>

class BlockUI;
class SceneVexel;

class AutoPlayer
{
public:
    // Touch id of the built-in finger: the first finger's, the only one the game lets through.
    static constexpr int kTouchId = 0;

    explicit AutoPlayer(int drops);

    // One frame has been drawn; press, move or release the finger as the plan says.
    void onFrame(SceneVexel* scene);
    bool isDone() const { return _phase == Phase::Done; }
    int dropsMade() const { return _dropsMade; }

    struct Placement
    {
        BlockUI* block = nullptr;
        BoardCell firstTile; // where the block's first tile lands
        int lines = 0; // rows and columns it completes
    };
    // The best placement on offer: most lines completed, then lowest on the board; nullopt when
    // nothing fits.
    static std::optional<Placement> choose(const SceneVexel* scene);
    // Where a finger holds a full-size dragged block with its first tile centred on `cell`.
    static engine::Vec2 fingerFor(const SceneVexel* scene, const BlockUI* block, const BoardCell& cell);

private:
    enum class Phase
    {
        Waiting, // for the board and tray to be still
        Dragging,
        Holding, // the block grows to full size before it is let go
        Released,
        Finishing,
        Done,
    };
    static bool isIdle(const SceneVexel* scene);
    void finish(int afterFrames);

    int _dropsWanted;
    int _dropsMade = 0;
    int _refusals = 0;
    Phase _phase = Phase::Waiting;
    int _frame = 0;
    int _idleFramesLeft = 0;
    BlockUI* _block = nullptr;
    int _scoreBefore = 0;
    engine::Vec2 _start;
    engine::Vec2 _end;
};
