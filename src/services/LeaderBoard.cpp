#include "services/LeaderBoard.h"

#include "engine/base/Log.h"
#include "platform/HostBridge.h"
#include "storage/GameData.h"
#include "storage/UserData.h"

#include <cstdint>
#include <string>

engine::ProcessValue<bool> LeaderBoard::mIsSentSuccess{true};

void LeaderBoard::sendScore(int score)
{
    platform::notifyHost("submitScore", "(I)V", {platform::HostValue(static_cast<int32_t>(score))});
}

void LeaderBoard::showLeaderBoard()
{
    platform::notifyHost("showLeaderboards", "()V");
}

void LeaderBoard::showAchievement()
{
    platform::notifyHost("showAchievement", "()V");
}

void LeaderBoard::reportAchievement(const char* id, float progress)
{
    if (!id) {
        engine::log::warn("leaderboard", "reportAchievement without an achievement id; nothing reported");
        return;
    }
    platform::notifyHost("reportAchievement", "(Ljava/lang/String;F)V",
                         {platform::HostValue(std::string(id)), platform::HostValue(progress)});
}

void LeaderBoard::updateAchievement()
{
    GameData::getInstance()->setHandleAchievement(true);
    const float best = static_cast<float>(GameData::getInstance()->getUserData()->getHightScore());
    for (const Achievement& achievement : kAchievements) {
        // A best score of 2500 gives 2.5 for the threshold 1000 and 0.5 for 5000; dividing as
        // floats keeps the fraction.
        reportAchievement(achievement.id, best / static_cast<float>(achievement.threshold));
    }
}

void LeaderBoard::sentScoreSuccess(bool ok)
{
    mIsSentSuccess = ok;
}
