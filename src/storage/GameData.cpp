#include "storage/GameData.h"

#include "storage/UserData.h"

GameData* GameData::getInstance()
{
    static GameData* instance = new GameData();
    return instance;
}

GameData::GameData() : _userData(std::make_unique<UserData>())
{
}

GameData::~GameData() = default;
