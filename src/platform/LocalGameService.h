// The desktop's own game service: what a phone's game service keeps for the player, kept on
// this machine. The best score submitted, the progress of each achievement reported (the
// highest, as a service never takes progress back) and the ten best finished games, each with
// its final score and the time it ended.
//
// Kept in kFileName in the writable directory, read at first use. Every change is written off
// the main thread (BackgroundFileWriter) through FileUtils' atomic writer, so a kill leaves the
// last version written, whole. A damaged file (not a property list, or entries that make no
// sense) is set aside under a new name ending ".bad" (renamed, never deleted) with one warning
// line, and the service goes on with whatever of it could be read.
//
// Main thread only.
#pragma once

#include "engine/base/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class BackgroundFileWriter;

struct FinishedGame
{
    int64_t game = 0; // the service's number for the game, never given twice on this machine
    int score = 0;
    int64_t finishedAt = 0; // seconds since the epoch
};

// What the service screens show.
struct GameServiceRecords
{
    // Best first; equal scores in the order they were reached.
    std::vector<FinishedGame> topScores;
    int bestScore = 0;
    // The highest progress reported per identifier (1.0 and above: done).
    std::map<std::string, float> achievements;
};

class LocalGameService
{
public:
    // The file the desktop host has always kept its leaderboard in: its older content is read.
    static constexpr const char* kFileName = "desktop_host.plist";
    static constexpr size_t kTopScoreCount = 10;

    LocalGameService();
    // Waits for the last change to be written.
    ~LocalGameService();
    LocalGameService(const LocalGameService&) = delete;
    LocalGameService& operator=(const LocalGameService&) = delete;

    // A submitted score is kept when it beats the best.
    void submitScore(int score);
    // Kept when it is above the progress stored for `id` (never reported: 0). An empty id is
    // refused (logged).
    void reportAchievement(const std::string& id, float progress);
    // The number a new game's entry goes under.
    int64_t newGameNumber();
    // The entry of `game` (made when missing, replaced when there: a game that went on after a
    // continue ends again with more points) among the ten best, when its score gets it there.
    // A score of 0 or less makes no entry.
    void recordFinishedGame(int64_t game, int score, int64_t finishedAt);

    GameServiceRecords records();
    int bestScore();
    // 0 for an identifier never reported.
    float achievementProgress(const std::string& id);
    // Waits until the last change is in the file; false (logged) when that write failed.
    bool flush();
    // The file, in the writable directory of the first use (empty before it).
    std::string path() const;

    // Best first, then the earlier game: the order of topScores.
    static bool ranksBefore(const FinishedGame& a, const FinishedGame& b);

private:
    void load();
    // Each takes its part of the file's values; the number of entries that made no sense.
    int readScores(const engine::ValueMap& stored);
    int readAchievements(const engine::ValueMap& stored);
    int readFinishedGames(const engine::ValueMap& stored);
    void save();
    // Renames the damaged file to the first free "<file>.bad", "<file>.bad-2", ...; the new
    // name, or empty when it could not be moved.
    std::string setAside(const std::string& path);

    bool _loaded = false;
    std::unique_ptr<BackgroundFileWriter> _writer;
    int _bestScore = 0;
    int64_t _lastGame = 0;
    std::vector<FinishedGame> _topScores;
    std::map<std::string, float> _achievements;
};

} // namespace platform
