// The desktop's own game service: the ten best finished games in their order, a game that goes
// on after a continue keeping one entry, dates and numbers across a restart, the desktop host's
// older file, damaged files set aside with the service going on, and a process killed while it
// writes that never leaves a file the next start cannot read.
#include "platform/LocalGameService.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "support/EngineFixture.h"
#include "support/FileDescriptorWrite.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <signal.h> // Required for: SIGALRM, the writer's death at a random instant
#include <sys/time.h> // Required for: setitimer(), arming that instant
#include <sys/wait.h> // Required for: waitpid()
#include <unistd.h> // Required for: fork(), pipe()

namespace {

using platform::FinishedGame;
using platform::LocalGameService;

std::vector<int> scoresOf(const std::vector<FinishedGame>& games)
{
    std::vector<int> scores;
    for (const FinishedGame& game : games) {
        scores.push_back(game.score);
    }
    return scores;
}

std::vector<int64_t> gamesOf(const std::vector<FinishedGame>& games)
{
    std::vector<int64_t> numbers;
    for (const FinishedGame& game : games) {
        numbers.push_back(game.game);
    }
    return numbers;
}

class LocalGameServiceTest : public ::testing::Test
{
protected:
    std::string file() const { return _data.file(LocalGameService::kFileName); }
    void writeFile(const std::string& text) const
    {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, file()));
    }
    // The warnings of the service (tag "host").
    std::vector<std::string> warnings() const { return _log.messages(engine::log::Level::Warning, "host"); }

    engine::test::TempDataDir _data;
    engine::test::LogCapture _log{engine::log::Level::Info};
};

TEST_F(LocalGameServiceTest, KeepsTheTenBestGamesBestFirstAndEqualScoresInTheOrderReached)
{
    LocalGameService service;
    // game, score, finished at
    const std::vector<FinishedGame> played = {
        {1, 300, 100}, {2, 120, 200}, {3, 900, 300}, {4, 300, 50},   {5, 40, 500},   {6, 300, 600},
        {7, 75, 700},  {8, 610, 800}, {9, 55, 900},  {10, 41, 1000}, {11, 40, 1100}, {12, 39, 1200},
    };
    for (const FinishedGame& game : played) {
        service.recordFinishedGame(game.game, game.score, game.finishedAt);
    }
    const std::vector<FinishedGame> top = service.records().topScores;
    EXPECT_EQ(scoresOf(top), (std::vector<int>{900, 610, 300, 300, 300, 120, 75, 55, 41, 40}));
    // Among the three of 300, the one that ended first (game 4, at 50) leads; of the two of 40,
    // the earlier (game 5) keeps the tenth place and the later one does not get in; 39 neither.
    EXPECT_EQ(gamesOf(top), (std::vector<int64_t>{3, 8, 4, 1, 6, 2, 7, 9, 10, 5}));
    EXPECT_EQ(top[0].finishedAt, 300);
    EXPECT_EQ(service.bestScore(), 900);

    // A game without points is no entry; the list is as it was.
    service.recordFinishedGame(13, 0, 1300);
    EXPECT_EQ(gamesOf(service.records().topScores), gamesOf(top));
}

TEST_F(LocalGameServiceTest, AGameThatGoesOnAfterAContinueKeepsOneEntryWithItsFinalScore)
{
    LocalGameService service;
    const int64_t first = service.newGameNumber();
    service.recordFinishedGame(first, 400, 1000); // the first game over
    for (int i = 0; i < 10; ++i) {
        const int64_t other = service.newGameNumber();
        EXPECT_NE(other, first);
        service.recordFinishedGame(other, 500 + i, 2000 + i);
    }
    const std::vector<int64_t> pushedOut = gamesOf(service.records().topScores);
    EXPECT_EQ(std::count(pushedOut.begin(), pushedOut.end(), first), 0) << "ten better games pushed it out";
    // The first game went on after a continue (a game scene keeps its number) and ended again.
    service.recordFinishedGame(first, 1500, 3000);
    const std::vector<FinishedGame> top = service.records().topScores;
    ASSERT_EQ(top.size(), LocalGameService::kTopScoreCount);
    EXPECT_EQ(top[0].game, first);
    EXPECT_EQ(top[0].score, 1500);
    EXPECT_EQ(top[0].finishedAt, 3000) << "its date is that of its real end";
    service.recordFinishedGame(first, 1600, 3100);
    const std::vector<int64_t> after = gamesOf(service.records().topScores);
    EXPECT_EQ(std::count(after.begin(), after.end(), first), 1);
}

TEST_F(LocalGameServiceTest, ScoresDatesAndAchievementsSurviveARestart)
{
    int64_t lastNumber = 0;
    {
        LocalGameService service;
        service.submitScore(120);
        service.submitScore(80);
        service.reportAchievement("achievement_nice_player", 0.3f);
        service.reportAchievement("achievement_nice_player", 0.1f);
        lastNumber = service.newGameNumber();
        service.recordFinishedGame(lastNumber, 110, 1798898602);
        EXPECT_TRUE(service.flush());
    }
    LocalGameService reopened;
    const platform::GameServiceRecords records = reopened.records();
    EXPECT_EQ(records.bestScore, 120);
    ASSERT_EQ(records.topScores.size(), 1u);
    EXPECT_EQ(records.topScores[0].score, 110);
    EXPECT_EQ(records.topScores[0].finishedAt, 1798898602) << "seconds beyond 2038 are kept whole";
    EXPECT_FLOAT_EQ(reopened.achievementProgress("achievement_nice_player"), 0.3f)
        << "progress never goes back";
    EXPECT_GT(reopened.newGameNumber(), lastNumber) << "a number is never given twice";
    EXPECT_TRUE(warnings().empty());
}

TEST_F(LocalGameServiceTest, ReadsTheDesktopHostsOlderFile)
{
    writeFile(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>achievements</key><dict><key>achievement_good_player</key><real>0.5</real></dict>
<key>bestScore</key><integer>2500</integer>
</dict></plist>)");
    LocalGameService service;
    EXPECT_EQ(service.bestScore(), 2500);
    EXPECT_FLOAT_EQ(service.achievementProgress("achievement_good_player"), 0.5f);
    EXPECT_TRUE(service.records().topScores.empty());
    EXPECT_TRUE(warnings().empty());
}

TEST_F(LocalGameServiceTest, ADamagedFileIsSetAsideWithOneLineAndTheServiceGoesOn)
{
    const std::string good = R"(<key>finishedGames</key><array>
<dict><key>finishedAt</key><integer>10</integer><key>game</key><integer>1</integer><key>score</key><integer>70</integer></dict>
</array>)";
    struct Case
    {
        const char* what;
        std::string text;
        size_t gamesKept;
    };
    const std::vector<Case> cases = {
        {"cut off", "<plist><dict><key>bestSc", 0},
        {"empty", "", 0},
        {"an array at the root", "<plist><array><integer>1</integer></array></plist>", 0},
        {"a score that is a word",
         "<plist><dict>" + good + "<key>bestScore</key><string>many</string></dict></plist>", 1},
        {"an entry without a date, one of a negative score, one twice",
         R"(<plist><dict><key>finishedGames</key><array>
<dict><key>game</key><integer>2</integer><key>score</key><integer>90</integer></dict>
<dict><key>finishedAt</key><integer>10</integer><key>game</key><integer>3</integer><key>score</key><integer>-5</integer></dict>
<dict><key>finishedAt</key><integer>10</integer><key>game</key><integer>1</integer><key>score</key><integer>70</integer></dict>
<dict><key>finishedAt</key><integer>11</integer><key>game</key><integer>1</integer><key>score</key><integer>75</integer></dict>
</array></dict></plist>)",
         1},
        {"a list that is no list", "<plist><dict><key>finishedGames</key><string>x</string></dict></plist>",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _log.clear();
        std::filesystem::remove(file());
        writeFile(c.text);
        {
            LocalGameService service;
            EXPECT_EQ(service.records().topScores.size(), c.gamesKept);
            EXPECT_EQ(warnings().size(), 1u) << "one line says what happened";
            EXPECT_TRUE(engine::FileUtils::getInstance()->isFileExist(file() + ".bad"))
                << "the damaged file is kept for a look";
            // The game goes on: the next finished game is kept, beside what could be read.
            service.recordFinishedGame(service.newGameNumber(), 500, 20);
            EXPECT_TRUE(service.flush());
        }
        LocalGameService reopened;
        EXPECT_EQ(reopened.records().topScores.size(), c.gamesKept + 1);
        EXPECT_EQ(reopened.bestScore(), 500);
        EXPECT_EQ(warnings().size(), 1u) << "the new file is sound";
        std::filesystem::remove(file() + ".bad");
    }

    // A second damaged file never replaces the first one set aside.
    writeFile("first damage");
    {
        LocalGameService service;
        service.records();
    }
    writeFile("second damage");
    {
        LocalGameService service;
        service.records();
    }
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(file() + ".bad"), "first damage");
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(file() + ".bad-2"), "second damage");
}

// A process that records finished games, each with a higher score, and waits for every one to
// be written, is killed at random instants; after each kill a fresh start reads the file as
// sound (nothing set aside) and finds the last game whose write returned, or the one being
// written. The file is written through FileUtils' atomic writer; this shows the service keeps
// to it.
struct Report
{
    int game;
    int done; // 0: about to record, 1: written
};

[[noreturn]] void runRecorder(int fd, int first, long killAfterMicros)
{
    ::signal(SIGALRM, SIG_DFL);
    itimerval timer = {};
    timer.it_value.tv_sec = killAfterMicros / 1'000'000;
    timer.it_value.tv_usec = std::max(1L, killAfterMicros % 1'000'000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    auto* service = new LocalGameService(); // never destroyed: the process only ever dies
    for (int game = first;; ++game) {
        const Report begin{game, 0};
        engine::test::writeAll(fd, &begin, sizeof(begin));
        service->recordFinishedGame(game, game, game);
        if (!service->flush()) {
            ::_exit(3);
        }
        const Report done{game, 1};
        engine::test::writeAll(fd, &done, sizeof(done));
    }
}

TEST_F(LocalGameServiceTest, AKillWhileItWritesNeverCostsTheFileOrAWrittenGame)
{
    const char* option = std::getenv("VEXEL_KILL_ROUNDS");
    const int rounds = option != nullptr ? std::max(1, std::atoi(option)) : 100;
    std::mt19937 random(20270102);
    int next = 1;
    int floor = 0; // the newest game known to be written
    long typical = 2'000; // microseconds per game, learnt from the recorders
    int killedInsideAWrite = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const long killAfter = std::uniform_int_distribution<long>(0, typical * 3)(random);
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runRecorder(fds[1], next, killAfter);
        }
        ::close(fds[1]);
        int written = 0;
        int begun = 0;
        Report report{};
        while (::read(fds[0], &report, sizeof(report)) == static_cast<ssize_t>(sizeof(report))) {
            (report.done == 1 ? written : begun) = report.game;
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the recorder stopped on its own, status " << status;
        const long lived = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count());
        if (written >= next) {
            typical = (typical * 3 + lived / (written - next + 1)) / 4;
        }
        killedInsideAWrite += begun > written ? 1 : 0;
        floor = std::max(floor, written);
        next = std::max(next, begun + 1);

        LocalGameService fresh;
        const std::vector<FinishedGame> top = fresh.records().topScores;
        ASSERT_FALSE(engine::FileUtils::getInstance()->isFileExist(file() + ".bad"))
            << "round " << round << ": the file was damaged";
        const int newest = top.empty() ? 0 : static_cast<int>(top.front().game);
        ASSERT_GE(newest, floor) << "round " << round << ": game " << floor << " had been written";
        ASSERT_LE(newest, std::max(begun, floor)) << "round " << round;
        floor = newest;
        for (const std::string& name : engine::test::namesIn(_data.path())) {
            ASSERT_EQ(name.find(".tmp-"), std::string::npos)
                << "round " << round << ": " << name << " is left";
        }
    }
    std::cout << "kills " << rounds << ", inside a write " << killedInsideAWrite << ", games recorded "
              << next - 1 << ", typical game " << typical << " us" << std::endl;
    EXPECT_GT(killedInsideAWrite, rounds / 4) << "the kills should land inside writes";
}

} // namespace
