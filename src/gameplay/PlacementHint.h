// The hint a player asks for (H on the desktop's keyboard, Y on a game controller): for
// kShowTime seconds the landing preview shows a placement that fits for the first block on offer
// that has one, as the fit search finds it (the block itself stays on the tray), or, when no
// block on offer fits, a short line on a plate in the middle of the board says so.
//
// It is refused, and shows nothing, while a block is held (the preview shows that block's landing),
// while a wave clears (the board is about to change), while a popup is open (the pause popup
// hides the board) and once the game is over (the end-game popup says it all). While the new set
// flies in it is given: the search does not depend on where a block is on the way.
//
// Non-owning: the placement, the tray, the wave and the board are the scene's; the message line
// is a child of the board it makes (nullptr without the font: a hint that finds no fit then shows
// nothing but is still given).
#pragma once

#include <string>

class BlockPlacement;
class BoardUI;
class ClearingWave;
class HaloLabel;
class ThreeBlockUI;

class PlacementHint
{
public:
    static constexpr float kShowTime = 1.0f; // seconds
    static constexpr float kMessageFade = 0.2f; // the message's last seconds
    static constexpr float kMessageFontSize = 90.0f;
    static constexpr int kMessageActionTag = 7105;
    static constexpr const char* kNoFitMessage = "No block fits";

    enum class Answer
    {
        Refused,
        Placement, // the preview shows where a block fits
        NoneFits, // the message says that none does
    };

    struct Parts
    {
        const BlockPlacement& placement;
        ThreeBlockUI& tray;
        const ClearingWave& wave;
        BoardUI& board;
    };

    PlacementHint(const Parts& parts, const bool& gameOver) : _parts(parts), _gameOver(gameOver) {}

    // The message line on the board, hidden; once, with the scene.
    void makeMessage(bool night);
    void applyNightLook(bool night);
    Answer show();

    HaloLabel* getMessage() const { return _message; }

private:
    bool isRefused() const;
    void showMessage();

    Parts _parts;
    const bool& _gameOver;
    HaloLabel* _message = nullptr; // non-owning: a child of the board
};
