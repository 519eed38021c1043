/*
 * Reports that nobody is signed in; the other operations have empty bodies.
 */
#include "services/GameCenter.h"

bool GameCenter::isLogin()
{
    return false;
}

void GameCenter::login()
{
}

void GameCenter::getPlayerInfo()
{
}

void GameCenter::logout()
{
}
