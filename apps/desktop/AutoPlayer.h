// The built-in player of --autoplay: it makes a given number of drops through real touches,
// injected into the engine's event dispatcher one frame at a time as a finger would (press on a
// block in the tray, slide, hold while the block grows, release), choosing a placement that
// fits and preferring one that clears lines. It goes through the screens as a player does: the
// menu's play button, and at the end of a game the end-game popup, where it takes the continue
// offer once per game when there is one and otherwise replays, so a long run plays many games.
// An open pause popup is resumed. When it has made its drops it asks the director to end, so
// the run closes like a window and saves.
//
// It is stepped after every frame, finds the screen on show itself, and keeps no pointer into
// the scenes between frames except the block it is dragging and the popup it last pressed.
#pragma once

#include "gameplay/BoardGrid.h"

#include "engine/base/Geometry.h"

#include <optional>
#include <vector>

class BlockUI;
class SceneVexel;

namespace engine {
class Node;
}

class AutoPlayer
{
public:
    // Touch id of the built-in finger: the first finger's, the only one the game lets through.
    static constexpr int kTouchId = 0;

    // Frames a popup or the menu is left to settle (its open animation, the fade) before a press.
    static constexpr int kSettleFrames = 30;
    // Frames after which a press that changed nothing is made again.
    static constexpr int kRetryFrames = 600;

    explicit AutoPlayer(int drops);

    // One frame has been drawn; press, move or release the finger as the plan says.
    void onFrame();
    bool isDone() const { return _phase == Phase::Done; }
    int dropsMade() const { return _dropsMade; }
    int continuesTaken() const { return _continues; }
    int replaysPressed() const { return _replays; }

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
    void playOn(SceneVexel* scene);
    // A popup or the menu is on show: press what a player would, once it has settled.
    void answerPopup(engine::Node* popup);
    void pressPlay(engine::Node* menu);
    void noticeScreen(const engine::Node* screen);
    void forgetScreen();
    // Taps a button (touch down and up at its centre) when `screen` has been on show long enough
    // and was not pressed in the last kRetryFrames frames; true when it tapped.
    bool tapOnce(const engine::Node* screen, const engine::Node* button, const char* what);

    int _dropsWanted;
    int _dropsMade = 0;
    int _continues = 0;
    int _replays = 0;
    bool _continuedThisGame = false;
    bool _takeContinue = false; // the choice made for the end-game popup on show
    const engine::Node* _screen = nullptr; // the popup or menu seen last
    int _screenFrames = 0;
    const engine::Node* _pressed = nullptr;
    int _framesSincePress = 0;
    int _refusals = 0;
    Phase _phase = Phase::Waiting;
    int _frame = 0;
    int _idleFramesLeft = 0;
    BlockUI* _block = nullptr;
    int _scoreBefore = 0;
    engine::Vec2 _start;
    engine::Vec2 _end;
};
