/*
 * Constructs the owned score records here, where UserData is a complete type.
 */
#include "storage/GameData.h"

#include "storage/UserData.h"

GameData* GameData::getInstance()
{
    return engine::ProcessSingleton<GameData>::get();
}

GameData::GameData() : _userData(std::make_unique<UserData>())
{
}

GameData::~GameData() = default;
