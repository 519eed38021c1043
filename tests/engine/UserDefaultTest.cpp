/*
 * Exercises the settings store from its typed getters and setters down to the plist file it saves.
 * Setters change values in memory and mark the store dirty; flush() writes the file on the calling
 * thread, while flushOrKeepPending() and commitInBackground() hand the work to the disk writer.
 * Because the store loads once per process, tests that need a fresh load, a normal exit or a kill
 * fork a child and inspect the files it leaves. Damage, failed writes and crashes are produced on
 * purpose, and the checks compare the resulting file and the store's pending state.
 */
#include "engine/io/UserDefault.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/io/DiskWriter.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Plist.h"
#include "support/FileDescriptorWrite.h"
#include "support/TempDataDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <signal.h> // Required for: kill(SIGKILL), the crash of the writing process
#include <sys/wait.h> // Required for: waitpid()
#include <unistd.h> // Required for: fork(), pipe()

#include <gtest/gtest.h>

using engine::FileUtils;
using engine::UserDefault;
using engine::Value;
using engine::ValueMap;
using engine::test::namesIn;
namespace fs = std::filesystem;

using engine::test::writeAll;

namespace {

// The damaged-file test sets the clock to this second, so the name of the file set aside can be
// predicted.
constexpr int64_t kNowSeconds = 1'700'000'000;

// The defaults stand for a child that did not finish properly: they are returned as they are when
// no pipe can be made, and exitCode stays -1 when a signal ended the child.
struct ChildResult
{
    bool exitedNormally = false;
    int exitCode = -1;
    std::string output;
};

// The store is one per process and loads once, so each fresh start of it runs in a child
// process. The body's text comes back through a pipe; the child never returns into gtest.
ChildResult runInChild(const std::function<std::string()>& body)
{
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The child leaves through _exit, which skips exit handlers and static destructors.
        // Whatever the body did not flush is therefore not saved by the exit, unless the body
        // itself calls std::exit. Exit code 2 tells that the text could not be sent.
        const std::string output = body();
        ::_exit(writeAll(fds[1], output.data(), output.size()) ? 0 : 2);
    }
    ::close(fds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t got = 0;
    // Reads until end of file, which comes once the write ends are closed; that is why the parent
    // closes its own first. An interrupted read gives -1, which std::max turns into an append of 0
    // bytes before the next try.
    while ((got = ::read(fds[0], buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR)) {
        result.output.append(buffer, static_cast<size_t>(std::max<ssize_t>(got, 0)));
    }
    ::close(fds[0]);
    // The child is reaped after its output is drained. The other way round, a child with more text
    // than the pipe holds would block in its write while the parent waited for it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitedNormally = WIFEXITED(status);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

TEST(UserDefault, ReadsDefaultsUntilSetAndConvertsBetweenTypes)
{
    engine::test::TempDataDir dir;
    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("key_Setting_Sound", true));
    EXPECT_EQ(store->getIntegerForKey("NumOfLimitClickToDay", 25), 25);
    EXPECT_EQ(store->getFloatForKey("f", 1.5f), 1.5f);
    EXPECT_EQ(store->getDoubleForKey("d", -2.25), -2.25);
    EXPECT_EQ(store->getStringForKey("arrayBlockMD5"), "");
    EXPECT_FALSE(store->hasUnsavedChanges()) << "reading never makes the store dirty";

    store->setBoolForKey("b", false);
    store->setIntegerForKey("i", 300);
    store->setFloatForKey("f", 0.1f);
    store->setDoubleForKey("d", 1.0 / 3.0);
    store->setStringForKey("s", "12");
    EXPECT_TRUE(store->hasUnsavedChanges());

    EXPECT_FALSE(store->getBoolForKey("b", true)) << "a stored value beats the default";
    EXPECT_EQ(store->getIntegerForKey("i"), 300);
    // Exact equality holds for a float even if it is kept as a double: widening 0.1f loses
    // nothing, and narrowing gives the same float back.
    EXPECT_EQ(store->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(store->getDoubleForKey("d"), 1.0 / 3.0);
    EXPECT_EQ(store->getStringForKey("s"), "12");

    // Type mismatches read by conversion.
    EXPECT_TRUE(store->getBoolForKey("i"));
    EXPECT_EQ(store->getStringForKey("i"), "300");
    EXPECT_EQ(store->getIntegerForKey("s"), 12);
    // The stored 0.1 loses its fraction and reads as 0.
    EXPECT_EQ(store->getIntegerForKey("f"), 0);
    // The default stands in for a missing key, not for a value that converts to zero: the stored
    // false gives 0, not 9.
    EXPECT_EQ(store->getIntegerForKey("b", 9), 0);
    store->setIntegerForKey("zero", 0);
    EXPECT_FALSE(store->getBoolForKey("zero", true));

    store->deleteValueForKey("i");
    EXPECT_EQ(store->getIntegerForKey("i", 7), 7);
}

TEST(UserDefault, FlushWritesTypedValuesOnlyWhenSomethingChanged)
{
    engine::test::TempDataDir dir;
    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getFilePath(), dir.file("settings.plist"));
    EXPECT_TRUE(store->flush()) << "nothing to write is a success";
    EXPECT_FALSE(fs::exists(dir.file("settings.plist")));

    store->setBoolForKey("key_Setting_Sound", true);
    store->setIntegerForKey("BackgroundDayMode", 2);
    // 101.75 is exact in binary, so the float set here equals the double in the expected map.
    store->setFloatForKey("x", 101.75f);
    store->setStringForKey("arrayTileUIMD5", "d41d8cd98f00b204e9800998ecf8427e");
    ASSERT_TRUE(store->flush());
    EXPECT_FALSE(store->hasUnsavedChanges());
    // The types matter as much as the values: a boolean, an integer, a real and a string must come
    // back from the file as what they were.
    const ValueMap expected{{"key_Setting_Sound", Value(true)},
                            {"BackgroundDayMode", Value(2)},
                            {"x", Value(101.75)},
                            {"arrayTileUIMD5", Value("d41d8cd98f00b204e9800998ecf8427e")}};
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(dir.file("settings.plist")), expected);

    // Writing what is already there, or removing what is not, changes nothing: no disk write.
    ASSERT_TRUE(FileUtils::getInstance()->removeFile(dir.file("settings.plist")));
    store->setIntegerForKey("BackgroundDayMode", 2);
    store->deleteValueForKey("never-set");
    EXPECT_FALSE(store->hasUnsavedChanges());
    // With the file deleted beforehand, a needless write would show by bringing it back. The flush
    // goes by the store's dirty state and does not look whether the file is still there.
    EXPECT_TRUE(store->flush());
    EXPECT_FALSE(fs::exists(dir.file("settings.plist")));

    // 2 to 0 is a real change, so this flush creates the file again.
    store->setIntegerForKey("BackgroundDayMode", 0);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(
        FileUtils::getInstance()->getValueMapFromFile(dir.file("settings.plist")).at("BackgroundDayMode"),
        Value(0));
}

TEST(UserDefault, LoadsWhatAnEarlierRunSaved)
{
    engine::test::TempDataDir dir;
    // The last entry is an array, a kind that the typed getters and setters used here do not
    // cover; it is there for the save further down. The file has to be in place before the store
    // is first used, since it loads once.
    const ValueMap saved{{"key_Setting_NightModeNew", Value(true)},
                         {"NumOfLimitClickToDay", Value(40)},
                         {"ratio", Value(0.75)},
                         {"name", Value("Tiếng Việt")},
                         {"unknownKind", Value(engine::ValueVector{Value(1)})}};
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(saved, dir.file("settings.plist")));

    UserDefault* store = UserDefault::getInstance();
    EXPECT_TRUE(store->getBoolForKey("key_Setting_NightModeNew", false));
    EXPECT_EQ(store->getIntegerForKey("NumOfLimitClickToDay", 25), 40);
    EXPECT_EQ(store->getFloatForKey("ratio"), 0.75f);
    EXPECT_EQ(store->getStringForKey("name"), "Tiếng Việt");

    // Values this store does not write itself are carried through a save untouched.
    store->setIntegerForKey("NumOfLimitClickToDay", 10);
    ASSERT_TRUE(store->flush());
    ValueMap expected = saved;
    // Just one key differs from the saved map, so the comparison also fails if the save dropped or
    // converted the array.
    expected["NumOfLimitClickToDay"] = Value(10);
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(dir.file("settings.plist")), expected);
}

TEST(UserDefault, DamagedFileIsSetAsideAndDefaultsAreUsed)
{
    engine::test::TempDataDir dir;
    // The truncated case drops the last 20 bytes of this list, which leaves the document without
    // its proper end.
    const std::string valid =
        engine::plist::serialize(ValueMap{{"volume", Value(3)}, {"name", Value("abc")}});
    struct Case
    {
        const char* name;
        std::string bytes;
        // Puts a file where the damaged one would be moved, so the store has to find another name:
        // the same one with "-2" added.
        bool earlierDamagedFileInTheSameSecond;
    };
    const std::vector<Case> cases = {
        {"garbage", "\x01\x02 not a property list \xff", false},
        {"empty file", "", false},
        {"XML that is not a property list", "<?xml version=\"1.0\"?><settings volume=\"3\"/>", false},
        {"a property list holding an array", engine::plist::serialize(Value(engine::ValueVector{Value(3)})),
         false},
        {"a truncated property list", valid.substr(0, valid.size() - 20), false},
        {"damaged twice in one second", "garbage again", true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // A directory for each case keeps the files one case sets aside out of the next one's way.
        const std::string caseDir = dir.path() + "case" + std::to_string(i) + "/";
        fs::create_directories(caseDir);
        const std::string path = caseDir + "settings.plist";
        const std::string aside = path + ".damaged-" + std::to_string(kNowSeconds);
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(c.bytes, path));
        if (c.earlierDamagedFileInTheSameSecond) {
            ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("earlier", aside));
        }

        const ChildResult child = runInChild([&] {
            engine::log::setLevel(engine::log::Level::Debug);
            std::string warnings;
            // The sink, the clock and the writable path are set before the store is first asked
            // for, as the load and its warning depend on them. This happens in the child, so the
            // parent's own log and clock stay as they were.
            engine::log::setSink(
                [&](engine::log::Level level, const std::string& tag, const std::string& line) {
                    if (level >= engine::log::Level::Warning) {
                        warnings += tag + ": " + line + "\n";
                    }
                });
            // The clock counts in milliseconds. The extra 250 shows that the file name uses whole
            // seconds: 1700000000250 becomes 1700000000.
            engine::Clock::setSource([] { return kNowSeconds * 1000 + 250; });
            FileUtils::getInstance()->setWritablePath(caseDir);
            UserDefault* store = UserDefault::getInstance();
            // 7 is the default. The truncated file still contains volume 3, but nothing is
            // salvaged from a file that does not parse.
            const int volume = store->getIntegerForKey("volume", 7);
            store->setIntegerForKey("volume", 5);
            const bool flushed = store->flush();
            return std::to_string(volume) + "|" + (flushed ? "flushed" : "not flushed") + "|" + warnings;
        });
        ASSERT_TRUE(child.exitedNormally);
        const std::string expectedAside = c.earlierDamagedFileInTheSameSecond ? aside + "-2" : aside;
        // Searching from index 2 skips the first bar, at index 1, and finds the second at index 9;
        // the first 10 characters are then "7|flushed|".
        EXPECT_EQ(child.output.substr(0, child.output.find('|', 2) + 1), "7|flushed|");
        EXPECT_NE(child.output.find("settings: " + path), std::string::npos) << child.output;
        EXPECT_NE(child.output.find(expectedAside), std::string::npos) << child.output;
        // The sink ends each warning with a newline, so counting newlines counts warnings.
        EXPECT_EQ(std::count(child.output.begin(), child.output.end(), '\n'), 1)
            << "one line: " << child.output;

        EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(expectedAside), c.bytes)
            << "kept byte for byte";
        if (c.earlierDamagedFileInTheSameSecond) {
            EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(aside), "earlier");
        }
        // The map must match as a whole: the new file holds what was set after the load and
        // nothing of the damaged one.
        EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path), (ValueMap{{"volume", Value(5)}}));
    }
}

TEST(UserDefault, StaleTemporaryFileFromACrashIsIgnored)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("settings.plist");
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(ValueMap{{"k", Value(1)}}, path));
    // A writer that died half-way left its temporary file; its pid is no longer in use.
    const std::string temporary = path + ".tmp-" + std::to_string(engine::test::unusedProcessId()) + "-0";
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("<?xml version=\"1.0\"?><plist><dict><key>k</k",
                                                            temporary));

    UserDefault* store = UserDefault::getInstance();
    EXPECT_EQ(store->getIntegerForKey("k", 0), 1);
    // The leftover is not just passed over but deleted: the settings file is alone in the
    // directory.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings.plist"});
}

TEST(UserDefault, UnflushedWritesAreSavedAtTheNextFlushAndAtExit)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("settings.plist");

    // A flush that cannot write keeps the change pending and the old state on disk.
    const ChildResult retried = runInChild([&] {
        UserDefault* store = UserDefault::getInstance();
        store->setIntegerForKey("score", 1);
        // A file cannot be renamed over a directory, so the flush fails at its last step.
        fs::create_directory(path); // something in the way of the rename
        // flush() has to be called first: the second half asks whether its failure left the store
        // dirty.
        const bool failed = !store->flush() && store->hasUnsavedChanges();
        fs::remove(path);
        const bool saved = store->flush() && !store->hasUnsavedChanges();
        return std::string(failed ? "failed " : "wrote ") + (saved ? "then saved" : "then lost");
    });
    EXPECT_EQ(retried.output, "failed then saved");
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path), (ValueMap{{"score", Value(1)}}));

    // A normal exit saves what was never flushed.
    const ChildResult exited = runInChild([&] {
        UserDefault::getInstance()->setStringForKey("name", "at exit");
        // std::exit runs the exit handlers that _exit would skip, and the save happens there.
        // Control does not come back, so no text reaches the pipe and the test relies on the exit
        // status and the file. The return below merely gives the lambda its type.
        std::exit(0);
        return std::string();
    });
    EXPECT_TRUE(exited.exitedNormally);
    // The score comes from the file the first child saved: the second child loaded it and wrote it
    // back along with the name.
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path),
              (ValueMap{{"score", Value(1)}, {"name", Value("at exit")}}));
}

TEST(UserDefault, SurvivesAProcessKilledMidWrite)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("settings.plist");
    constexpr int kKills = 30;
    constexpr int kKeys = 60; // a file of a few kilobytes, so that kills land inside the write
    // The fixed seed repeats the same waits and spins in every run, though where a kill lands
    // still depends on the machine's timing.
    std::mt19937 random(20240229);

    // Every flush writes one consistent generation: all keys derive from "generation".
    const auto expectedFor = [](int generation) {
        // Generation 3, for example, gives ratio 0.75, odd true and key_5 = 3005. A file mixing
        // two generations would therefore disagree with the map built from its own "generation"
        // value.
        ValueMap map{{"generation", Value(generation)},
                     {"text", Value("generation " + std::to_string(generation))},
                     {"ratio", Value(static_cast<float>(generation) * 0.25f)},
                     {"odd", Value(generation % 2 == 1)}};
        for (int k = 0; k < kKeys; ++k) {
            map["key_" + std::to_string(k)] = Value(generation * 1000 + k);
        }
        return map;
    };

    int acknowledged = -1; // the newest generation whose flush returned true
    int temporariesSeen = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(round);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Each child is a new run: it loads what the killed one left and carries on.
            UserDefault* store = UserDefault::getInstance();
            // The default of -1 makes the first generation 0. The loop has no end of its own: the
            // child runs until it is killed, or leaves with code 3 when a flush or a report fails.
            for (int generation = store->getIntegerForKey("generation", -1) + 1;; ++generation) {
                // Going by the value's type keeps each key's kind in the file the same as in
                // expectedFor(), which is later compared with the parsed file as a whole.
                for (const auto& [key, value] : expectedFor(generation)) {
                    switch (value.getType()) {
                    case Value::Type::Boolean:
                        store->setBoolForKey(key, value.asBool());
                        break;
                    case Value::Type::Real:
                        store->setFloatForKey(key, value.asFloat());
                        break;
                    case Value::Type::String:
                        store->setStringForKey(key, value.asString());
                        break;
                    default:
                        store->setIntegerForKey(key, value.asInt());
                    }
                }
                // The number is sent after flush() has returned true, so what the parent reads is
                // known to have been saved. A write this small goes into a pipe in one piece, so
                // the parent never gets half a number.
                if (!store->flush() || !writeAll(fds[1], &generation, sizeof(generation))) {
                    ::_exit(3);
                }
            }
        }
        ::close(fds[1]);
        // Wait for 0 to 2 acknowledged flushes, then a random spin, then kill.
        const int waitFor = static_cast<int>(random() % 3);
        int generation = 0;
        // Each read blocks until the child reports a flush, so the kill comes after that many
        // saves at least. With waitFor at 0 it may land before the first one.
        for (int i = 0; i < waitFor && ::read(fds[0], &generation, sizeof(generation)) == sizeof(generation);
             ++i) {
            acknowledged = generation;
        }
        // volatile keeps the compiler from removing the loop, whose length, up to 399999 turns,
        // moves the kill to a different point of the write.
        volatile unsigned spin = 0;
        const unsigned spins = static_cast<unsigned>(random() % 400000);
        for (unsigned i = 0; i < spins; ++i) {
            spin = spin + 1;
        }
        ::kill(pid, SIGKILL);
        // Reports sent before the kill are still in the pipe. With the child dead and the parent's
        // write end closed, the loop ends at end of file instead of blocking.
        while (::read(fds[0], &generation, sizeof(generation)) == sizeof(generation)) {
            acknowledged = generation; // flushed before the kill landed
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed on its own";

        if (acknowledged < 0 && !fs::exists(path)) {
            continue; // killed before its first flush completed
        }
        // Parsed directly and not through the store, which would fall back to its previous copy
        // and so hide a torn file.
        const Value root = engine::plist::parse(FileUtils::getInstance()->getStringFromFile(path));
        ASSERT_EQ(root.getType(), Value::Type::Map) << "the file must always load";
        const int onDisk = root.asValueMap().at("generation").asInt();
        ASSERT_TRUE(onDisk == acknowledged || onDisk == acknowledged + 1)
            << "on disk " << onDisk << ", last acknowledged " << acknowledged;
        ASSERT_EQ(root.asValueMap(), expectedFor(onDisk)) << "old or new content, never a mix";
        for (const std::string& name : namesIn(dir.path())) {
            ASSERT_EQ(name.find(".damaged"), std::string::npos) << name;
            // Counted but not checked, as the number depends on where the kills happened to land.
            temporariesSeen += name.find(".tmp-") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_GT(acknowledged, 0);
    // How many kills landed inside a write (they leave a temporary file behind).
    RecordProperty("temporariesLeftByKills", temporariesSeen);

    // The next run ignores the leftovers of the last kill and clears them away.
    const ChildResult next = runInChild(
        [] { return std::to_string(UserDefault::getInstance()->getIntegerForKey("generation", -1)); });
    const Value root = engine::plist::parse(FileUtils::getInstance()->getStringFromFile(path));
    EXPECT_EQ(next.output, std::to_string(root.asValueMap().at("generation").asInt()));
    // The .bak file is the previous good copy and belongs there; the temporary files of killed
    // writers must be gone.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"settings.plist", "settings.plist.bak"}));
}

// The best score lives in the settings: a file damaged outside the game (truncated, or replaced
// by a FIFO that would block a read) falls back to the previous good copy, not to the defaults.
TEST(UserDefault, ADamagedFileFallsBackToThePreviousGoodCopy)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("settings.plist");
    struct Case
    {
        const char* name;
        // Runs in the parent after the saving child has ended, so no store has the file in use
        // when it is damaged.
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"truncated", [&] { fs::resize_file(path, fs::file_size(path) / 2); }},
        {"a FIFO",
         [&] {
             fs::remove(path);
             // With no writer at the other end, a plain open for reading would wait forever.
             // ASSERT_EQ returns from this lambda alone, not from the test.
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both copies go, so that "best" can come from nowhere but this round's own saves.
        fs::remove_all(path);
        fs::remove(path + ".bak");
        const ChildResult saved = runInChild([] {
            UserDefault* store = UserDefault::getInstance();
            store->setStringForKey("key_Vexel", "best");
            const bool first = store->flush();
            // The second flush is what makes a previous copy of the file holding "best". It needs
            // a changed value, since a store without changes writes nothing.
            store->setIntegerForKey("games", 2);
            return std::string(first && store->flush() ? "saved" : "not saved");
        });
        ASSERT_EQ(saved.output, "saved");
        // By now the saving child is gone; the next one meets the damage when it loads.
        c.damage();

        const ChildResult next = runInChild([] {
            std::string warnings;
            engine::log::setSink([&](engine::log::Level level, const std::string&, const std::string& line) {
                if (level >= engine::log::Level::Warning) {
                    warnings += line + "\n";
                }
            });
            UserDefault* store = UserDefault::getInstance();
            return store->getStringForKey("key_Vexel", "none") + "|" + warnings;
        });
        ASSERT_TRUE(next.exitedNormally);
        EXPECT_EQ(next.output.substr(0, next.output.find('|')), "best");
        EXPECT_NE(next.output.find("using its previous copy"), std::string::npos) << next.output;
        // A single warning line: falling back is reported once.
        EXPECT_EQ(std::count(next.output.begin(), next.output.end(), '\n'), 1) << next.output;
    }
}

// A flush from a frame hands a copy to the disk writer: the calling thread writes nothing, and
// a write that fails there leaves the values pending for the next flush.
TEST(UserDefault, AFlushFromAFrameLeavesTheDiskToTheWriter)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("settings.plist");
    UserDefault* store = UserDefault::getInstance();
    engine::DiskWriter* writer = engine::DiskWriter::getInstance();
    // The counters belong to the calling thread, so the writer's own work does not show in them.
    const FileUtils::DiskWork before = FileUtils::diskWorkOfThisThread();

    // Holding the writer makes the next checks certain: the file cannot appear until waitIdle()
    // lets the work through.
    writer->holdForTesting();
    store->setIntegerForKey("volume", 4);
    store->flushOrKeepPending();
    EXPECT_FALSE(fs::exists(path));
    // The store counts as clean from the hand-over on, before anything is on disk.
    EXPECT_FALSE(store->hasUnsavedChanges()) << "handed over";
    writer->waitIdle();
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path), (ValueMap{{"volume", Value(4)}}));

    fs::remove(path);
    fs::create_directory(path); // something in the way of the rename
    store->setIntegerForKey("volume", 5);
    store->flushOrKeepPending();
    writer->waitIdle();
    EXPECT_TRUE(store->hasUnsavedChanges()) << "the failed write leaves the values pending";
    fs::remove(path);
    // No setter is called before this flush. It has something to write just because the failed
    // write made the store dirty again.
    store->flushOrKeepPending();
    writer->waitIdle();
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path), (ValueMap{{"volume", Value(5)}}));

    const FileUtils::DiskWork after = FileUtils::diskWorkOfThisThread();
    EXPECT_EQ(after.filesWritten, before.filesWritten);
    EXPECT_EQ(after.syncs, before.syncs);
}

// The values a commit sets name its files: when the files or the settings cannot be written,
// no write of the settings carries them, not even one handed over before the failure was
// known, and the store reads back what the file holds. A value changed since stands.
TEST(UserDefault, ACommitThatFailsKeepsItsValuesOutOfEveryWrite)
{
    engine::test::TempDataDir dir;
    const std::string path = dir.file("settings.plist");
    const std::string named = dir.file("named.txt");
    UserDefault* store = UserDefault::getInstance();
    engine::DiskWriter* writer = engine::DiskWriter::getInstance();
    // One row for each way to fail. The two flags choose which step fails, the files or the
    // settings, and `expected` is what both the store and the file must hold for the key
    // afterwards.
    struct Case
    {
        const char* name;
        bool filesFail;
        bool settingsFail;
        const char* changedSince; // set by the main thread after the commit, or null
        const char* expected;
    };
    const Case cases[] = {
        {"the files cannot be written", true, false, nullptr, "A"},
        {"the settings cannot be written", false, true, nullptr, "A"},
        {"the key changed since", true, false, "", ""},
    };
    int menu = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++menu;
        // "A" is on disk before the commit starts, which gives the failed commit a value to go
        // back to. In later rounds it replaces the "B" left by the round before.
        store->setStringForKey("digest", "A");
        ASSERT_TRUE(store->flush());

        // With the writer held, the commit and the flush after it are both queued before either
        // result is known.
        writer->holdForTesting();
        store->setStringForKey("digest", "B");
        // Starts as true, so the later false shows that finish was called and was told of the
        // failure.
        bool counted = true;
        UserDefault::Commit commit;
        commit.keys = {"digest"};
        commit.files = {named};
        commit.writeFiles = [&] {
            // The directory is put in the way while the files are written, so the files succeed
            // and the settings write that follows them fails.
            if (c.settingsFail) {
                fs::remove(path);
                fs::create_directory(path);
            }
            return !c.filesFail && FileUtils::getInstance()->writeStringToFile("B", named);
        };
        // Clearing the path here lets the later flush succeed. It also removes the settings file,
        // so what is read back afterwards was written after the commit had failed.
        commit.finish = [&](bool done) {
            counted = done;
            fs::remove(path); // an empty directory in the way, or nothing
        };
        store->commitInBackground(std::move(commit));
        if (c.changedSince != nullptr) {
            store->setStringForKey("digest", c.changedSince);
        }
        // The number differs in each round, so the flush has a change to write, and finding it on
        // disk proves that this later write went through without the failed "B".
        store->setIntegerForKey("menu", menu);
        store->flushOrKeepPending(); // handed over before the failure is known
        writer->waitIdle();

        EXPECT_FALSE(counted);
        const ValueMap onDisk = FileUtils::getInstance()->getValueMapFromFile(path);
        EXPECT_EQ(onDisk.at("digest").asString(), c.expected);
        EXPECT_EQ(onDisk.at("menu").asInt(), menu);
        // Memory and file must agree: the failed commit put the key back to "A", unless the main
        // thread had changed it in the meantime.
        EXPECT_EQ(store->getStringForKey("digest"), c.expected);
        EXPECT_FALSE(store->hasUnsavedChanges());

        // The same values again, and this time the files are written: they count.
        store->setStringForKey("digest", "B");
        // The first commit was moved from; assigning a fresh one drops whatever was left in it,
        // including the list of files.
        commit = {};
        commit.keys = {"digest"};
        commit.writeFiles = [] { return true; };
        commit.finish = [&](bool done) { counted = done; };
        store->commitInBackground(std::move(commit));
        writer->waitIdle();
        // An earlier failure must not bar the same value: the commit sets "B" again and this time
        // it reaches the file.
        EXPECT_TRUE(counted);
        EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path).at("digest").asString(), "B");
    }
}
