// Tells the desktop's game service of every game that ends, with its final score, so that its
// leaderboard holds one entry per game: the host alone sees only the new bests the game submits
// (several in one game, none in a game that beats nothing). It watches the game scene as its
// GamePlayObserver (beside the trace, through PlayObservers).
//
// A game ends when nothing fits; it has its entry then, so a kill at the end-game popup keeps
// it. A continue takes the same game on, and its next end raises that entry to the new score
// and time. A game given up through the pause popup's replay ends with the score it had. A game
// left for the menu or saved at a quit goes on later and has no entry yet.
#pragma once

#include "gameplay/GamePlayObserver.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {
class LocalGameService;
}

class FinishedGames : public GamePlayObserver
{
public:
    using Clock = std::function<int64_t()>; // seconds since the epoch
    // The service must outlive this; an empty clock is the wall clock.
    explicit FinishedGames(platform::LocalGameService& service, Clock clock = {});

    void onOffer(const std::vector<OfferedBlock>& blocks, bool restored) override;
    void onDrop(const DropReport& drop) override;
    void onCleared(const std::vector<BoardCell>& cells) override;
    void onGameOver(const std::vector<OfferedBlock>& blocks) override;
    void onContinue(const std::vector<BoardCell>& freed) override;
    void onRestart() override;

private:
    void record(int score);

    platform::LocalGameService& _service;
    Clock _clock;
    std::optional<int64_t> _game; // the service's number for the game on the board, once it has an entry
    bool _ended = false; // nothing fits: the game is over unless a continue takes it on
    int _score = 0; // the score as the last drop or restore left it
};
