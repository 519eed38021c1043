// Saves of the game in progress that cannot be written: a directory in the way of the snapshot
// or of the file a save writes beside it, and a full disk. The game goes on; when it is left as
// the host leaves it (the save request, then the settings written), a fresh start finds the
// board and the score of one and the same moment: the last save that counted.
#include "GameSceneFixture.h"

#include "app/CallCPlus.h"
#include "gameplay/BlockUI.h"
#include "gameplay/SceneVexel.h"
#include "gameplay/ThreeBlockUI.h"
#include "storage/DataGameStorage.h"
#include "storage/GameData.h"
#include "storage/Setting.h"

#include "engine/base/ProcessSingleton.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h> // Required for: open() of the small disk's filler
#include <filesystem>
#include <functional>
#include <sched.h> // Required for: unshare() of a mount namespace
#include <sys/mount.h> // Required for: mount() of the small disk
#include <sys/statvfs.h> // Required for: the small disk's free space
#include <sys/wait.h> // Required for: WEXITSTATUS of the small disk's process
#include <unistd.h>
#include <vector>

namespace {

using engine::Vec2;
using gameplay_test::GameSceneTest;

// The small disk's process cannot be made here (no mount namespace allowed): the test is skipped.
constexpr int kNoSmallDisk = 77;
constexpr const char* kSmallDiskVariable = "VEXEL_TEST_SMALL_DISK";

class SaveFailure : public GameSceneTest
{
protected:
    // The moments after each drop (each followed by the game's own save), and what a fresh
    // start finds once the game is left as the host leaves it. `obstruct` runs after the first
    // drop, whose save counts.
    struct Played
    {
        std::vector<std::string> moments;
        std::string restored;
    };

    Played play(const std::function<void()>& obstruct)
    {
        Played played;
        if (makeScene() == nullptr) {
            return played;
        }
        // Enough tiles for a snapshot larger than the settings file; no line is complete.
        for (int row = 5; row <= 7; ++row) {
            occupyRowExcept(row, {row});
        }
        offer({{BlockType::Single}, {BlockType::Line2}, {BlockType::Line3}});
        const BoardCell targets[] = {{0, 0}, {0, 1}, {0, 2}};
        for (const BoardCell& target : targets) {
            drag(tray()->getBlockList().front(), target);
            stepSeconds(0.3f);
            // The drop's save has landed (or failed) before anything is put in its way.
            static_cast<void>(DataGameStorage::getInstance()->finishSaves());
            played.moments.push_back(gameplay_test::describeGame(scene()));
            if (played.moments.size() == 1) {
                obstruct();
            }
        }
        // What the host does when the game leaves the screen; the obstruction decides whether
        // these saves hold, and the restored game shows what did.
        static_cast<void>(CallCPlus::saveDataGameOnLocal());
        static_cast<void>(engine::UserDefault::getInstance()->flush());
        played.restored = restartAndDescribe();
        return played;
    }

    // A fresh start on the same directory: the settings, the score records and the snapshot
    // are read again from disk, and a new game scene is built on them.
    std::string restartAndDescribe()
    {
        scene()->removeFromParent();
        engine::test::stepFrames(1);
        engine::ProcessSingleton<engine::UserDefault>::resetForTestingOnly();
        engine::ProcessSingleton<GameData>::resetForTestingOnly();
        engine::ProcessSingleton<DataGameStorage>::resetForTestingOnly();
        engine::ProcessSingleton<Setting>::resetForTestingOnly();
        _scene = SceneVexel::create();
        if (_scene == nullptr) {
            return "no game scene";
        }
        engine::Director::getInstance()->getRunningScene()->addChild(_scene);
        engine::test::stepFrames(2);
        return gameplay_test::describeGame(_scene);
    }
};

TEST_F(SaveFailure, ADirectoryInTheWayLeavesTheLastSavedMomentWhole)
{
    const std::string tiles = _data.file(DataGameStorage::kTileFileName);
    struct Case
    {
        const char* name;
        std::string obstacle;
        size_t restoredMoment; // the moment of the last save that counted
    };
    const Case cases[] = {
        // Every later save stops before its commit.
        {"the pending tile file is a directory", tiles + DataGameStorage::kPendingSuffix, 0},
        // The next save commits beside the file and is found there; the one after cannot be
        // written beside a committed save.
        {"the tile snapshot is a directory", tiles, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameplay_test::forgetStoredState();
        std::filesystem::remove_all(tiles);
        std::filesystem::remove_all(tiles + DataGameStorage::kPendingSuffix);
        const Played played = play([&] {
            std::filesystem::remove_all(c.obstacle);
            std::filesystem::create_directory(c.obstacle);
        });
        ASSERT_EQ(played.moments.size(), 3u);
        EXPECT_EQ(played.restored, played.moments[c.restoredMoment]);
        scene()->removeFromParent();
        engine::test::stepFrames(1);
        std::filesystem::remove_all(c.obstacle);
    }
}

// Writes raw bytes with system calls only: it runs between fork() and exec().
bool writeProcFile(const char* path, const char* text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const ssize_t length = static_cast<ssize_t>(std::strlen(text));
    const bool written = ::write(fd, text, static_cast<size_t>(length)) == length;
    ::close(fd);
    return written;
}

// Enters a mount namespace of its own (without root, inside a user namespace where the caller
// is root) and mounts a tmpfs on `dir`; nothing mounted there reaches the rest of the system.
// System calls only, as it runs between fork() and exec(). False when the system refuses.
bool mountSmallDisk(const char* dir, const char* options, const char* uidMap, const char* gidMap)
{
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) {
            return false;
        }
    } else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
               !writeProcFile("/proc/self/setgroups", "deny") ||
               !writeProcFile("/proc/self/uid_map", uidMap) || !writeProcFile("/proc/self/gid_map", gidMap)) {
        return false;
    }
    return ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", dir, "tmpfs", MS_NOSUID | MS_NODEV, options) == 0;
}

TEST_F(SaveFailure, AFullDiskLeavesTheLastSavedMomentWhole)
{
    // The disk is a small tmpfs of a mount namespace of the game's process alone; the game runs
    // in the disabled case below, started with the disk's path.
    const std::string disk = _data.file("disk");
    std::filesystem::create_directory(disk);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter = "--gtest_filter=SaveFailureChildProcess.PlayOnTheSmallDisk";
    const std::string uidMap = "0 " + std::to_string(::geteuid()) + " 1";
    const std::string gidMap = "0 " + std::to_string(::getegid()) + " 1";
    const std::string log = _data.file("small-disk.log");
    ::setenv(kSmallDiskVariable, disk.c_str(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!mountSmallDisk(disk.c_str(), "size=256k", uidMap.c_str(), gidMap.c_str())) {
            ::_exit(kNoSmallDisk);
        }
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execl(self.c_str(), self.c_str(), filter.c_str(), nullptr);
        ::_exit(127);
    }
    ::unsetenv(kSmallDiskVariable);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoSmallDisk) {
        GTEST_SKIP() << "no mount namespace for a small disk here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << engine::FileUtils::getInstance()->getStringFromFile(log);
}

// The game on the small disk, run by the case above in a process of its own.
class SaveFailureChildProcess : public SaveFailure
{
};

TEST_F(SaveFailureChildProcess, PlayOnTheSmallDisk)
{
    const char* disk = std::getenv(kSmallDiskVariable);
    ASSERT_NE(disk, nullptr);
    const std::string dir = std::string(disk) + "/";
    engine::FileUtils::getInstance()->setWritablePath(dir);
    // The stores made by the set-up bound themselves to the test's own directory.
    engine::ProcessSingleton<engine::UserDefault>::resetForTestingOnly();
    engine::ProcessSingleton<GameData>::resetForTestingOnly();
    engine::ProcessSingleton<DataGameStorage>::resetForTestingOnly();
    engine::ProcessSingleton<Setting>::resetForTestingOnly();

    const Played played = play([&] {
        // Fill the disk, then give back one page: the settings file still fits, the snapshot
        // of the board no longer does.
        const std::string filler = dir + "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        off_t size = 0;
        while (true) {
            const ssize_t written = ::write(fd, block.data(), block.size());
            if (written <= 0) {
                break;
            }
            size += written;
        }
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(::ftruncate(fd, size - size % 4096 - 4096), 0);
        ::close(fd);
        struct statvfs space
        {
        };
        ASSERT_EQ(::statvfs(dir.c_str(), &space), 0);
        ASSERT_EQ(space.f_bavail * space.f_frsize, 4096u);
        ASSERT_GT(std::filesystem::file_size(dir + DataGameStorage::kTileFileName), 4096u);
        ASSERT_LE(std::filesystem::file_size(dir + engine::UserDefault::kFileName), 4096u);
    });
    ASSERT_EQ(played.moments.size(), 3u);
    EXPECT_EQ(played.restored, played.moments[0]);
}

} // namespace
