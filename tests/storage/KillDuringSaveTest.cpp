// A process that saves the game in progress over and over is killed at random instants; after
// every kill a fresh start must restore the last save that returned, or one handed over after
// it if it had already counted, whole: blocks, tiles and score of one moment. Most saves are
// handed to the disk writer as a drop hands them, without waiting (a newer one replacing those
// the writer has not started); every third waits, as the host's save request does. A start
// before any save counted starts a fresh game. No temporary file survives the start.
//
// 100 kills under CTest; VEXEL_KILL_ROUNDS=1000 for a longer run by hand:
//   VEXEL_KILL_ROUNDS=1000 build/tests/test_storage --gtest_filter='KillDuringSave.*'
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/UserData.h"
#include "support/FileDescriptorWrite.h"
#include "support/TempDataDir.h"

#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <signal.h> // Required for: SIGALRM, the child's death at a random instant
#include <sys/time.h> // Required for: setitimer(), arming that instant
#include <sys/wait.h> // Required for: waitpid()
#include <unistd.h> // Required for: fork(), pipe()

using engine::test::writeAll;

namespace {

using engine::test::namesIn;

// Every record of save k carries k, so a restore tells which save each part came from.
std::vector<DataBlockUI> blocksOf(int k)
{
    std::vector<DataBlockUI> blocks;
    for (int i = 0; i <= k % 3; ++i) {
        blocks.emplace_back(i, 1 + (k + i) % 8, k, 455.0f * static_cast<float>(i) - 455.0f, 0.0f,
                            90.0f * static_cast<float>(i));
    }
    return blocks;
}

std::vector<DataTitleUp> tilesOf(int k)
{
    std::vector<DataTitleUp> tiles;
    for (int i = 0; i <= k % 60; ++i) {
        tiles.emplace_back(1 + (k + i) % 8, i % 2 == 0, i % 3 == 0, k, static_cast<float>(i % 10),
                           static_cast<float>(i / 10));
    }
    return tiles;
}

// What the saver tells the test: save `k` is about to start (done = 0) or has returned, and
// with it every save before it has counted or been replaced.
struct Report
{
    int k;
    int done;
    long micros; // how long the save took
};

// The saver: from save `first` on, for ever, until the timer kills it `killAfterMicros` in.
[[noreturn]] void runSaver(int fd, int first, long killAfterMicros)
{
    ::signal(SIGALRM, SIG_DFL); // dies on the spot: no exit handler, no flush
    itimerval timer = {};
    timer.it_value.tv_sec = killAfterMicros / 1'000'000;
    timer.it_value.tv_usec = std::max(1L, killAfterMicros % 1'000'000);
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    UserData* user = GameData::getInstance()->getUserData();
    DataGameStorage* storage = DataGameStorage::getInstance();
    for (int k = first;; ++k) {
        const auto start = std::chrono::steady_clock::now();
        const Report begin{k, 0, 0};
        writeAll(fd, &begin, sizeof(begin));
        // As a drop does: the score, then the snapshot that commits it with the board.
        user->setScore(k + 1);
        if (k % 3 != 2) {
            storage->handOverGameInProgress(blocksOf(k), tilesOf(k), *user);
            continue;
        }
        if (!storage->saveGameInProgress(blocksOf(k), tilesOf(k), *user)) {
            ::_exit(3);
        }
        const long micros = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
                .count());
        const Report done{k, 1, micros};
        writeAll(fd, &done, sizeof(done));
    }
}

// What a fresh start finds: the save each part comes from (-1: none), and the leftovers.
struct Found
{
    int blocks = -1;
    int tiles = -1;
    int score = 0;
    int leftovers = 0;
};

Found startAfresh()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Found found;
        DataGameStorage* storage = DataGameStorage::getInstance();
        // What a start does when the storage is made (made already if this test binary ran
        // other cases first).
        storage->recoverInterruptedSave();
        found.score = GameData::getInstance()->getUserData()->getSavedCurrentScore();
        if (storage->loadDataBlockUIFromFile()) {
            const auto blocks = storage->getBlocks();
            found.blocks = blocks.front()->posIndex;
            for (const DataBlockUI* block : blocks) {
                found.blocks = block->posIndex == found.blocks ? found.blocks : -2;
            }
        }
        if (storage->loadDataTileUpFromFile()) {
            const auto tiles = storage->getTiles();
            found.tiles = tiles.front()->stage;
            for (const DataTitleUp* tile : tiles) {
                found.tiles = tile->stage == found.tiles ? found.tiles : -2;
            }
        }
        for (const std::string& name : namesIn(engine::FileUtils::getInstance()->getWritablePath())) {
            const bool pending = name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0;
            found.leftovers += name.find(".tmp-") != std::string::npos || pending ? 1 : 0;
        }
        writeAll(fds[1], &found, sizeof(found));
        ::_exit(0);
    }
    ::close(fds[1]);
    Found found;
    found.leftovers = -1;
    if (::read(fds[0], &found, sizeof(found)) != static_cast<ssize_t>(sizeof(found))) {
        found.leftovers = -1;
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return found;
}

} // namespace

TEST(KillDuringSave, EveryStartRestoresTheLastCommittedSaveWhole)
{
    engine::test::TempDataDir data;
    const char* option = std::getenv("VEXEL_KILL_ROUNDS");
    const int rounds = option != nullptr ? std::max(1, std::atoi(option)) : 100;
    std::mt19937 random(20260224);

    int next = 0; // the first save of the next saver
    int floor = -1; // the newest save known to have counted: a later start may not go below it
    long typicalSave = 20'000; // microseconds, learnt from the savers
    int refused = 0;
    int mixed = 0;
    int lost = 0;
    int leftovers = 0;
    int killedInsideASave = 0;
    for (int round = 0; round < rounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // Anywhere from before the first save to the middle of the third.
        const long killAfter = std::uniform_int_distribution<long>(0, typicalSave * 5 / 2)(random);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runSaver(fds[1], next, killAfter);
        }
        ::close(fds[1]);
        int confirmed = -1;
        int begun = -1;
        Report report{};
        while (::read(fds[0], &report, sizeof(report)) == static_cast<ssize_t>(sizeof(report))) {
            if (report.done == 1) {
                confirmed = report.k;
                typicalSave = (typicalSave * 7 + report.micros) / 8;
            } else {
                begun = report.k;
            }
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped on its own, status " << status;
        floor = std::max(floor, confirmed);
        next = std::max(next, begun + 1);
        killedInsideASave += begun > confirmed ? 1 : 0;

        const Found found = startAfresh();
        ASSERT_GE(found.leftovers, 0) << "the fresh start failed";
        leftovers += found.leftovers;
        const bool restored = found.blocks >= 0 && found.tiles >= 0 && found.score >= 1;
        if (!restored) {
            const bool partly = found.blocks != -1 || found.tiles != -1 || found.score >= 1;
            if (floor >= 0) {
                ++refused;
                ADD_FAILURE() << "round " << round << ": nothing restored after save " << floor << " counted";
            } else if (partly && (found.blocks == -2 || found.tiles == -2)) {
                ++mixed;
            }
            continue;
        }
        if (found.blocks != found.tiles || found.score != found.blocks + 1) {
            ++mixed;
            ADD_FAILURE() << "round " << round << ": blocks of save " << found.blocks << ", tiles of save "
                          << found.tiles << ", score " << found.score;
            continue;
        }
        if (found.blocks < floor || found.blocks > std::max(begun, floor)) {
            ++lost;
            ADD_FAILURE() << "round " << round << ": restored save " << found.blocks << ", but save " << floor
                          << " had counted (last begun " << begun << ")";
            continue;
        }
        floor = found.blocks; // it counted: no later start may go back before it
    }
    std::cout << "kills " << rounds << ", inside a save " << killedInsideASave << ", saves made " << next
              << ", typical save " << typicalSave << " us; refused " << refused << ", mixed " << mixed
              << ", lost " << lost << ", temporary files left " << leftovers << std::endl;
    RecordProperty("kills", rounds);
    RecordProperty("killsInsideASave", killedInsideASave);
    EXPECT_EQ(refused + mixed + lost + leftovers, 0);
    EXPECT_GT(killedInsideASave, rounds / 4) << "the kills should land inside saves";
}
