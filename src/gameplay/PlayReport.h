// What a watcher of the game (GamePlayObserver: the desktop launcher's trace, tests) hears from
// the game scene, said in one place: the offer on the table, each drop with its score, the cells
// a wave freed, the end of a game, the continue and the restart. The scene's pieces report here
// rather than each holding the watcher.
//
// Holds one non-owning pointer to the watcher (none: nobody hears, and nothing is built for it)
// and a reference to the tray whose offer it describes; both outlive it or are unset first.
// Calls are synchronous, on the main thread; nothing here fails.
#pragma once

#include "gameplay/GamePlayObserver.h"

#include <vector>

class BlockUI;
class DropScore;
class ThreeBlockUI;

class PlayReport
{
public:
    explicit PlayReport(const ThreeBlockUI& tray) : _tray(tray) {}

    // The watcher from now on (nullptr: none). It hears at once of the offer on the table, and
    // of the end of the game when `gameOver` (a restored game that had no move left ended before
    // anyone watched).
    void setObserver(GamePlayObserver* observer, bool gameOver);

    // A new set was dealt (restored false) or a saved offer put back (restored true).
    void offer(bool restored);
    void drop(const BlockUI& block, const std::vector<BoardCell>& cells, const DropScore& score,
              int scoreAfter);
    void cleared(const std::vector<BoardCell>& cells);
    void gameOver();
    void continued(const std::vector<BoardCell>& freed);
    void restarted();

    // Whether the offer on the table is a saved one put back, not a deal.
    bool isOfferRestored() const { return _offerRestored; }
    std::vector<OfferedBlock> offeredBlocks() const;

private:
    const ThreeBlockUI& _tray;
    GamePlayObserver* _observer = nullptr;
    bool _offerRestored = false;
};
