/*
 * Fans each event of the game scene out to a list of observers, one after the other on the
 * caller's thread, passing the same arguments to each. With an empty list an event does nothing.
 */
#include "PlayObservers.h"

#include <algorithm>

void PlayObservers::add(GamePlayObserver* observer)
{
    // A null pointer would crash the loops below, and an observer listed twice would get every
    // event twice, so both are ignored.
    if (observer != nullptr &&
        std::find(_observers.begin(), _observers.end(), observer) == _observers.end()) {
        _observers.push_back(observer);
    }
}

void PlayObservers::onOffer(const std::vector<OfferedBlock>& blocks, bool restored)
{
    // No observer may call add() from inside an event: growing the vector can invalidate this
    // loop's iterators.
    for (GamePlayObserver* observer : _observers) {
        observer->onOffer(blocks, restored);
    }
}

void PlayObservers::onDrop(const DropReport& drop)
{
    for (GamePlayObserver* observer : _observers) {
        observer->onDrop(drop);
    }
}

void PlayObservers::onCleared(const std::vector<BoardCell>& cells)
{
    for (GamePlayObserver* observer : _observers) {
        observer->onCleared(cells);
    }
}

void PlayObservers::onGameOver(const std::vector<OfferedBlock>& blocks)
{
    for (GamePlayObserver* observer : _observers) {
        observer->onGameOver(blocks);
    }
}

void PlayObservers::onContinue(const std::vector<BoardCell>& freed)
{
    for (GamePlayObserver* observer : _observers) {
        observer->onContinue(freed);
    }
}

void PlayObservers::onRestart()
{
    for (GamePlayObserver* observer : _observers) {
        observer->onRestart();
    }
}
