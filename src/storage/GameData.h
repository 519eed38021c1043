// The single process-wide owner of the score records, and the flag that the achievement
// handling has run. Made on first use, never destroyed; main thread only.
#pragma once

#include "engine/base/ProcessSingleton.h"

#include <memory>

class UserData;

class GameData
{
public:
    static GameData* getInstance();

    // Owned by the GameData; never null.
    UserData* getUserData() const { return _userData.get(); }

    void setHandleAchievement(bool handled) { _handleAchievement = handled; }
    // Named by the behaviour; the game does not call it (tests do).
    bool isHandleAchievement() const { return _handleAchievement; }

private:
    friend class engine::ProcessSingleton<GameData>;
    GameData();
    ~GameData();

    std::unique_ptr<UserData> _userData;
    bool _handleAchievement = false;
};
