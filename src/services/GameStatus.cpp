/*
 * Stores a replaceable callback and runs it afresh for every question.
 */
#include "services/GameStatus.h"

#include <utility>

namespace {

GameStatus::GameOverQuery& gameOverQuery()
{
    static GameStatus::GameOverQuery installed;
    return installed;
}

} // namespace

void GameStatus::setGameOverQuery(GameOverQuery query)
{
    gameOverQuery() = std::move(query);
}

bool GameStatus::isGameOver()
{
    const GameOverQuery& query = gameOverQuery();
    // The test comes first because calling an empty std::function throws.
    return query && query();
}
