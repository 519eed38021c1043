// The game's side of the host's game service: score submission, the leaderboard and achievement
// screens, and achievement progress computed from the best score. No instances; the host runs
// the service and signs the player in, so every operation is a host call that is skipped when
// the host lacks the method.
#pragma once

#include "engine/base/ProcessValue.h"

#include <array>

class LeaderBoard
{
public:
    struct Achievement
    {
        const char* id; // as registered with the game service
        int threshold; // best score that completes it
        const char* name; // as the player reads it where the game shows it (the desktop's service)
    };
    // In the order in which they are reported.
    static constexpr std::array<Achievement, 7> kAchievements = {{
        {"achievement_nice_player", 1000, "Nice Player"},
        {"achievement_good_player", 5000, "Good Player"},
        {"achievement_Vexel_idol", 15000, "Vexel Idol"},
        {"achievement_king_of_tiles", 20000, "King of Tiles"},
        {"achievement_king_of_blocks", 25000, "King of Blocks"},
        {"achievement_king_of_kings", 50000, "King of Kings"},
        {"achievement_gods_level", 200000, "Gods Level"},
    }};

    // The host's last report on a score submission; nothing in the game reads it.
    static engine::ProcessValue<bool> mIsSentSuccess;

    static void sendScore(int score);
    static void showLeaderBoard();
    static void showAchievement();
    // A null id is refused (logged).
    static void reportAchievement(const char* id, float progress);
    // Marks the achievement handling as done and reports best / threshold for each achievement,
    // unclamped: the host decides what a progress above 1.0 means.
    static void updateAchievement();

    // Host entry point: the result of the last score submission.
    static void sentScoreSuccess(bool ok);
};
