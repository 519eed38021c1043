#include "FinishedGames.h"

#include "platform/LocalGameService.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include <ctime>
#include <utility>

FinishedGames::FinishedGames(platform::LocalGameService& service, Clock clock)
    : _service(service), _clock(std::move(clock))
{
    if (!_clock) {
        _clock = [] { return static_cast<int64_t>(std::time(nullptr)); };
    }
}

void FinishedGames::onOffer(const std::vector<OfferedBlock>& /*blocks*/, bool restored)
{
    if (restored) {
        _score = GameData::getInstance()->getUserData()->getScore();
    }
}

void FinishedGames::onDrop(const DropReport& drop)
{
    _score = drop.scoreAfter;
}

void FinishedGames::onCleared(const std::vector<BoardCell>& /*cells*/)
{
}

void FinishedGames::onGameOver(const std::vector<OfferedBlock>& /*blocks*/)
{
    _ended = true;
    _score = GameData::getInstance()->getUserData()->getScore();
    record(_score);
}

void FinishedGames::onContinue(const std::vector<BoardCell>& /*freed*/)
{
    _ended = false; // the same game, under the same number
}

void FinishedGames::onRestart()
{
    // Replay in the pause popup gives the game up; the score it had is its final score.
    if (!_ended) {
        record(_score);
    }
    _game.reset();
    _ended = false;
    _score = 0;
}

void FinishedGames::record(int score)
{
    if (score <= 0) {
        return;
    }
    if (!_game) {
        _game = _service.newGameNumber();
    }
    _service.recordFinishedGame(*_game, score, _clock());
}
