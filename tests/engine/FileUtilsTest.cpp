#include "engine/io/FileUtils.h"
#include "engine/base/AppIdentity.h"

#include "engine/io/Plist.h"
#include "support/TempDataDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <signal.h> // Required for: ignoring SIGXFSZ in the child whose writes are capped
#include <sys/resource.h> // Required for: setrlimit(RLIMIT_FSIZE), a write that fails half-way
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::test::namesIn;
namespace fs = std::filesystem;

namespace {

void setOrUnset(const char* name, const std::string& value)
{
    // An empty value removes the variable, so a table row can express "not set". A variable that
    // is set but empty cannot be expressed this way.
    if (value.empty()) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value.c_str(), 1);
    }
}

} // namespace

TEST(FileUtils, WritablePathFollowsItsOrderOfPreference)
{
    engine::test::TempDataDir dir;
    const std::string root = dir.path();
    engine::AppIdentity names;
    names.dataFolder = "some-game";
    engine::AppIdentity::install(names);
    struct Case
    {
        const char* name;
        std::string explicitPath;
        std::string dataDir;
        std::string xdgDataHome;
        std::string home;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the flag wins", root + "flag", root + "env", root + "xdg", root + "home", root + "flag/"},
        {"then $VEXEL_DATA_DIR", "", root + "env/", root + "xdg", root + "home", root + "env/"},
        {"then $XDG_DATA_HOME", "", "", root + "xdg", root + "home", root + "xdg/some-game/"},
        {"a relative $XDG_DATA_HOME is ignored", "", "", "relative/xdg", root + "home",
         root + "home/.local/share/some-game/"},
        {"then the home directory", "", "", "", root + "home", root + "home/.local/share/some-game/"},
        {"a path is tidied up", root + "a//b/../c", "", "", root + "home", root + "a/c/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOrUnset("VEXEL_DATA_DIR", c.dataDir);
        setOrUnset("XDG_DATA_HOME", c.xdgDataHome);
        setOrUnset("HOME", c.home);
        FileUtils::getInstance()->setWritablePath(c.explicitPath);
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), c.expected);
        EXPECT_TRUE(fs::is_directory(c.expected)) << "created when missing";
        EXPECT_EQ(fs::status(c.expected).permissions() & fs::perms::all, fs::perms::owner_all)
            << "private to the user, as the XDG rules ask";
    }
}

TEST(FileUtils, ResourceRootAndFullPaths)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();

    ::unsetenv("VEXEL_RESOURCE_DIR");
    files->setResourceRoot("");
    // Beside the executable when there is such a folder, else the build tree's.
    const std::string exeDir = fs::read_symlink("/proc/self/exe").parent_path().string() + "/";
    const std::string fallback = files->getResourceRoot();
    EXPECT_TRUE(fallback == exeDir + "resources/" || fallback == VEXEL_TEST_RESOURCE_DIR) << fallback;

    ::setenv("VEXEL_RESOURCE_DIR", (dir.path() + "from_env").c_str(), 1);
    files->setResourceRoot("");
    EXPECT_EQ(files->getResourceRoot(), dir.path() + "from_env/");

    // The environment variable is still set at this point, so this also shows that a root given
    // explicitly wins over it.
    files->setResourceRoot(dir.path() + "from_flag");
    EXPECT_EQ(files->getResourceRoot(), dir.path() + "from_flag/");
    // Nothing exists under this root yet, so a full path is formed without the file having to be
    // there. An absolute name comes back unchanged.
    EXPECT_EQ(files->fullPathForFilename("GameUI.plist"), dir.path() + "from_flag/GameUI.plist");
    EXPECT_EQ(files->fullPathForFilename("Sounds/x.mp3"), dir.path() + "from_flag/Sounds/x.mp3");
    EXPECT_EQ(files->fullPathForFilename("/abs/file.png"), "/abs/file.png");

    // Reads resolve relative names against the root.
    fs::create_directories(dir.path() + "from_flag/Text");
    // The folder is created first because a write does not create missing directories.
    ASSERT_TRUE(files->writeStringToFile("<pack/>", dir.path() + "from_flag/Text/pack.xml"));
    EXPECT_TRUE(files->isFileExist("Text/pack.xml"));
    EXPECT_EQ(files->getStringFromFile("Text/pack.xml"), "<pack/>");
    EXPECT_FALSE(files->isFileExist("Text/missing.xml"));
}

// An installed program finds its resources through a path relative to its own folder
// ("../share/<game>" from "bin/"): the first of its folders that exists wins, and only when
// neither the flag nor the environment names one.
TEST(FileUtils, ResourceRootFromTheFoldersNearTheProgram)
{
    engine::test::TempDataDir dir;
    fs::create_directories(dir.path() + "installed");
    fs::create_directories(dir.path() + "second");
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    const auto nearProgram = [&exeDir, &dir](const std::string& name) {
        return fs::path(dir.path() + name).lexically_relative(exeDir).string();
    };
    ASSERT_EQ(nearProgram("installed").rfind("../", 0), 0u) << "reached through '..' from the program";
    struct Case
    {
        const char* name;
        std::vector<std::string> folders;
        std::string environment;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"the first folder that exists",
         {"no-such-folder", nearProgram("installed"), nearProgram("second")},
         "",
         dir.path() + "installed/"},
        {"in the order given", {nearProgram("second"), nearProgram("installed")}, "", dir.path() + "second/"},
        {"a file is no folder", {nearProgram("installed") + "/../plain-file"}, "", VEXEL_TEST_RESOURCE_DIR},
        {"none exists: the build tree's", {"no-such-folder"}, "", VEXEL_TEST_RESOURCE_DIR},
        {"the environment wins",
         {nearProgram("installed")},
         dir.path() + "from_env",
         dir.path() + "from_env/"},
    };
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("x", dir.path() + "plain-file"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setOrUnset("VEXEL_RESOURCE_DIR", c.environment);
        FileUtils::getInstance()->setResourceFoldersNearProgram(c.folders);
        FileUtils::getInstance()->setResourceRoot("");
        EXPECT_EQ(FileUtils::getInstance()->getResourceRoot(), c.expected);
    }
}

TEST(FileUtils, FileExtensionIsLowerCaseWithItsDot)
{
    // Only the last dot in the last part of the path counts: "archive.tar.GZ" gives ".gz", and the
    // dot in "dir.d/file" belongs to the folder. A dot that starts the name or has nothing after
    // it gives no extension.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"GameUI.plist", ".plist"}, {"a/b/Photo.PNG", ".png"}, {"archive.tar.GZ", ".gz"}, {"noextension", ""},
        {"dir.d/file", ""},         {".hidden", ""},           {"trailing.", ""},         {"", ""},
        {"/abs/Sound.Mp3", ".mp3"},
    };
    for (const auto& [path, extension] : cases) {
        EXPECT_EQ(FileUtils::getInstance()->getFileExtension(path), extension) << path;
    }
}

TEST(FileUtils, ReadsWholeFilesAndNothingFromWhatIsNotOne)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    // The content holds zero bytes, the first at index 0 and the next at 251, so a read that
    // treats it as a C string would stop short. The pattern repeats every 251 bytes, which does
    // not line up with the usual block sizes, so a block lost or read twice shows up.
    std::string binary(200 * 1024, '\0');
    for (size_t i = 0; i < binary.size(); ++i) {
        binary[i] = static_cast<char>(i * 7 % 251);
    }
    const std::string path = dir.file("blob.bin");
    ASSERT_TRUE(files->writeStringToFile(binary, path));
    EXPECT_TRUE(files->isFileExist(path));
    EXPECT_EQ(files->getStringFromFile(path), binary);
    EXPECT_EQ(files->getDataFromFile(path).size(), binary.size());

    // An empty file and a missing one both read as an empty string, so only isFileExist() tells
    // them apart.
    ASSERT_TRUE(files->writeStringToFile("", dir.file("empty")));
    EXPECT_TRUE(files->isFileExist(dir.file("empty")));
    EXPECT_EQ(files->getStringFromFile(dir.file("empty")), "");

    for (const std::string& notAFile : {dir.file("missing"), dir.path(), std::string()}) {
        SCOPED_TRACE(notAFile);
        EXPECT_FALSE(files->isFileExist(notAFile));
        EXPECT_EQ(files->getStringFromFile(notAFile), "");
        EXPECT_TRUE(files->getDataFromFile(notAFile).empty());
    }

    EXPECT_TRUE(files->removeFile(path));
    EXPECT_FALSE(files->isFileExist(path));
    // The file is already gone, and removing nothing counts as a failure.
    EXPECT_FALSE(files->removeFile(path));
}

TEST(FileUtils, WriteReplacesTheFileAndKeepsItsPermissions)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = dir.file("settings.plist");
    ASSERT_TRUE(files->writeStringToFile("first", path));
    // A replacement file starts out with permissions of its own, so the old ones survive only if
    // the write carries them over.
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(files->writeStringToFile("second, longer", path));
    EXPECT_EQ(files->getStringFromFile(path), "second, longer");
    struct stat info = {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"settings.plist"}) << "no temporary left";
}

TEST(FileUtils, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = dir.file("data.plist");
    ASSERT_TRUE(files->writeStringToFile("old content", path));

    // The disk fills up half-way through the write: a file size limit in a child process.
    const pid_t pid = ::fork();
    // The limit is set in a child because it holds for a whole process and would break later
    // writes of the test run. The child leaves through _exit so that it does not carry on with the
    // remaining tests.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Writing past 16 bytes now fails. With SIGXFSZ ignored the write returns an error; by
        // default the signal would kill the child before it could report anything.
        const rlimit limit = {16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // 4096 bytes cannot fit under the limit, so the expected answer is false, which the child
        // passes on as exit status 0.
        const bool written = files->writeStringToFile(std::string(4096, 'x'), path);
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit status means something only if the child ended by itself and was not killed by a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write must report false";
    // A write straight into the target would have truncated it and left at most 16 bytes of "x"
    // here.
    EXPECT_EQ(files->getStringFromFile(path), "old content");

    // Nowhere to write, or a directory in the way.
    EXPECT_FALSE(files->writeStringToFile("x", dir.file("no/such/dir/file")));
    fs::create_directory(dir.file("taken"));
    EXPECT_FALSE(files->writeStringToFile("x", dir.file("taken")));
    EXPECT_TRUE(fs::is_directory(dir.file("taken")));
    EXPECT_FALSE(files->writeStringToFile("x", ""));

    // Neither the child's failed write nor the refused ones may leave anything else behind.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"data.plist", "taken"}));
}

TEST(FileUtils, RemovesOnlyTheTemporariesOfDeadWriters)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    const std::string path = dir.file("settings.plist");
    // The cleaner decides by the process id in the name, so one id without a process is needed,
    // and ids that certainly have one: the parent's and the test's own.
    const std::string dead = std::to_string(engine::test::unusedProcessId());
    const std::string live = std::to_string(::getppid());
    const std::string self = std::to_string(::getpid());
    for (const std::string& name :
         {std::string("settings.plist"), "settings.plist.tmp-" + dead + "-0",
          "settings.plist.tmp-" + live + "-3", "settings.plist.tmp-" + self + "-1",
          "other.plist.tmp-" + dead + "-0", std::string("settings.plist.tmp-notes.txt")}) {
        ASSERT_TRUE(files->writeStringToFile("x", dir.file(name)));
    }
    // Only "settings.plist.tmp-" with the dead id goes. The others stay because their writer is
    // still alive, because they belong to "other.plist", or because "notes.txt" is not a process
    // id and a number.
    EXPECT_EQ(files->removeStaleTemporaryFiles(path), 1);
    std::vector<std::string> kept = {"other.plist.tmp-" + dead + "-0", "settings.plist",
                                     "settings.plist.tmp-" + live + "-3", "settings.plist.tmp-" + self + "-1",
                                     "settings.plist.tmp-notes.txt"};
    std::sort(kept.begin(), kept.end()); // namesIn sorts, and the process ids vary in length
    EXPECT_EQ(namesIn(dir.path()), kept);
    // A folder that does not exist holds nothing to remove, so the answer is zero and not an
    // error.
    EXPECT_EQ(files->removeStaleTemporaryFiles(dir.file("nowhere/settings.plist")), 0);
}

TEST(FileUtils, PropertyListFilesReadEmptyUnlessTheyHoldTheRightRoot)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    // The nested array, the inner map and the negative number make the round trip cover more than
    // a flat list of strings.
    const ValueMap map{{"ArrayOfTiles", Value(ValueVector{Value(ValueMap{{"stage", Value(-1)}})})},
                       {"name", Value("x")}};
    const ValueVector vector{Value(1), Value("two")};
    ASSERT_TRUE(files->writeValueMapToFile(map, dir.file("map.plist")));
    ASSERT_TRUE(files->writeStringToFile(engine::plist::serialize(Value(vector)), dir.file("vector.plist")));
    const std::string mapText = files->getStringFromFile(dir.file("map.plist"));
    // The first half of a good file looks like a property list at the start. What could be read
    // before the break must not be handed out as a result.
    ASSERT_TRUE(files->writeStringToFile(mapText.substr(0, mapText.size() / 2), dir.file("truncated.plist")));
    ASSERT_TRUE(files->writeStringToFile("", dir.file("empty.plist")));
    ASSERT_TRUE(files->writeStringToFile("\x89PNG\r\n\x1a\n garbage", dir.file("garbage.plist")));

    EXPECT_EQ(files->getValueMapFromFile(dir.file("map.plist")), map);
    EXPECT_EQ(files->getValueVectorFromFile(dir.file("vector.plist")), vector);

    for (const char* name :
         {"missing.plist", "empty.plist", "garbage.plist", "truncated.plist", "vector.plist"}) {
        // "vector.plist" is well formed but has an array at its root, so it counts as empty when a
        // map is asked for. The loop below makes the same check the other way round with
        // "map.plist".
        EXPECT_TRUE(files->getValueMapFromFile(dir.file(name)).empty()) << name;
    }
    for (const char* name :
         {"missing.plist", "empty.plist", "garbage.plist", "truncated.plist", "map.plist"}) {
        EXPECT_TRUE(files->getValueVectorFromFile(dir.file(name)).empty()) << name;
    }
}

TEST(FileUtils, AFifoOrADeviceIsNeverReadAndAFileOverTheLimitIsRefused)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    const std::string fifo = dir.file("settings.plist");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading waits for a writer: the read must not even try.
    EXPECT_EQ(files->getStringFromFile(fifo), "");
    // The result is an empty string and not nullopt, which is kept for a file over the limit.
    EXPECT_EQ(files->getStringFromFileWithin(fifo, 10), std::optional<std::string>(""));
    // This device never reaches an end, so trying to read it whole would not finish.
    EXPECT_EQ(files->getStringFromFile("/dev/zero"), "");

    ASSERT_TRUE(files->writeStringToFile("0123456789", dir.file("ten")));
    EXPECT_EQ(files->getStringFromFileWithin(dir.file("ten"), 10), std::optional<std::string>("0123456789"));
    // The limit is inclusive: ten bytes pass with a limit of 10, while with 9 the whole read is
    // refused instead of being cut to nine bytes.
    EXPECT_EQ(files->getStringFromFileWithin(dir.file("ten"), 9), std::nullopt);
}

// A directory others can write to: links planted under the names the temporary file could
// take must not make a write land in another file.
TEST(FileUtils, AWriteNeverFollowsALinkPlantedAtItsTemporaryName)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    const std::string victim = dir.file("victim");
    ASSERT_TRUE(files->writeStringToFile("keep me", victim));
    const std::string path = dir.file("settings.plist");
    // The names carry this process's id because the write below runs in it. Covering the numbers 0
    // to 63 puts a link in the way of any temporary name in that range.
    for (int n = 0; n < 64; ++n) {
        const std::string name = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        ASSERT_EQ(::symlink(victim.c_str(), name.c_str()), 0);
    }
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
    ASSERT_TRUE(files->writeStringToFile("new settings", path));
    // A write that had opened one of the links would have put the new settings into this file.
    EXPECT_EQ(files->getStringFromFile(victim), "keep me");
    EXPECT_EQ(files->getStringFromFile(path), "new settings");
    struct stat info = {};
    // lstat looks at the entry itself. stat would follow a remaining link and report the regular
    // file behind it, so the check would pass wrongly.
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link at the path itself is replaced, not followed";
}

// A copy into a folder the player owns: it takes a free name or none, never replaces what is
// there (a file, a link, a folder), and leaves nothing half-made or temporary behind.
TEST(FileUtils, AnExclusiveCopyTakesOnlyAFreeNameAndLeavesNoTrace)
{
    engine::test::TempDataDir dir;
    FileUtils* files = FileUtils::getInstance();
    std::string picture(300 * 1024, 'p'); // more than one read of the copy
    picture[12345] = 'x';
    ASSERT_TRUE(files->writeStringToFile(picture, dir.file("source.png")));
    ASSERT_TRUE(files->writeStringToFile("keep me", dir.file("victim")));
    fs::create_directory(dir.file("out"));
    ASSERT_TRUE(files->writeStringToFile("an older picture", dir.file("out/taken.png")));
    ASSERT_EQ(::symlink(dir.file("victim").c_str(), dir.file("out/link.png").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("nowhere").c_str(), dir.file("out/dangling.png").c_str()), 0);
    fs::create_directory(dir.file("out/folder.png"));

    using Copy = FileUtils::ExclusiveCopy;
    struct Case
    {
        const char* name;
        Copy expected;
    };
    for (const Case& c : {Case{"free.png", Copy::Copied}, Case{"taken.png", Copy::NameTaken},
                          Case{"link.png", Copy::NameTaken}, Case{"dangling.png", Copy::NameTaken},
                          Case{"folder.png", Copy::NameTaken}}) {
        EXPECT_EQ(files->copyFileExclusively(dir.file("source.png"), dir.file("out/") + c.name), c.expected)
            << c.name;
    }
    EXPECT_EQ(files->getStringFromFile(dir.file("out/free.png")), picture);
    EXPECT_EQ(files->getStringFromFile(dir.file("out/taken.png")), "an older picture");
    EXPECT_EQ(files->getStringFromFile(dir.file("victim")), "keep me");
    EXPECT_FALSE(fs::exists(dir.file("nowhere"))) << "a dangling link is not followed";
    EXPECT_EQ(files->copyFileExclusively(dir.file("source.png"), dir.file("out/free.png")), Copy::NameTaken)
        << "a second copy under the same name";

    EXPECT_EQ(files->copyFileExclusively(dir.file("missing.png"), dir.file("out/other.png")), Copy::Failed);
    EXPECT_EQ(files->copyFileExclusively(dir.file("source.png"), dir.file("no-folder/other.png")),
              Copy::Failed);
    EXPECT_EQ(namesIn(dir.file("out")),
              (std::vector<std::string>{"dangling.png", "folder.png", "free.png", "link.png", "taken.png"}));
}
