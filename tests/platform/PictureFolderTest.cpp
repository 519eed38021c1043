/*
 * Checks which folder a shared picture goes to and where the home folder is taken from. One test
 * runs a table of answers and homes through PictureFolder::choose against real folders in a
 * scratch directory, and compares both the source and the path of the choice. The other changes
 * HOME for the whole process, asks homeFolder() with and without it, and puts the variable back at
 * the end.
 */
#include "platform/PictureFolder.h"

#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h> // Required for: geteuid(), whether permissions bind at all

namespace {

using platform::PictureFolder;
using Source = PictureFolder::Source;
namespace fs = std::filesystem;

// Where a shared picture goes, for each answer xdg-user-dir can give and each state of the
// home folder.
TEST(PictureFolder, ChoosesTheUsersPicturesThenHomePicturesThenTheWritableDirectory)
{
    engine::test::TempDataDir data;
    const std::string root = data.path();
    fs::create_directories(root + "home/Bilder");
    fs::create_directories(root + "readonly");
    // Without the write bit the folder can be entered and listed, but nothing can be made in it.
    // The rows marked needsPermissions rest on this and are skipped for root.
    fs::permissions(root + "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    std::ofstream(root + "a-file") << "x";
    const bool permissionsBind = ::geteuid() != 0; // root writes anywhere

    struct Case
    {
        const char* what;
        std::optional<std::string> answer;
        std::string home;
        Source expected;
        std::string path;
        bool needsPermissions = false;
    };
    // These two carry no trailing slash, while choose() is handed `writable` with one, so the last
    // rows also show that the slash is dropped from the result.
    const std::string home = root + "home";
    const std::string writable = root + "data";
    const std::vector<Case> cases = {
        {"xdg-user-dir names a folder", home + "/Bilder", home, Source::UserPictures, home + "/Bilder"},
        {"with a trailing slash", home + "/Bilder/", home, Source::UserPictures, home + "/Bilder"},
        {"no answer", std::nullopt, home, Source::HomePictures, home + "/Pictures"},
        {"the home folder itself: none set", home, home, Source::HomePictures, home + "/Pictures"},
        {"the home folder with a slash", home + "/", home, Source::HomePictures, home + "/Pictures"},
        {"a folder that is not there", root + "gone/Pictures", home, Source::HomePictures,
         home + "/Pictures"},
        {"a file", root + "a-file", home, Source::HomePictures, home + "/Pictures"},
        {"a relative path", "Bilder", home, Source::HomePictures, home + "/Pictures"},
        {"an unwritable folder", root + "readonly", home, Source::HomePictures, home + "/Pictures", true},
        {"no answer and no home", std::nullopt, "", Source::WritableDirectory, writable},
        {"no answer and a home that is a file", std::nullopt, root + "a-file", Source::WritableDirectory,
         writable},
        {"no answer and an unwritable home", std::nullopt, root + "readonly", Source::WritableDirectory,
         writable, true},
    };
    for (const Case& c : cases) {
        if (c.needsPermissions && !permissionsBind) {
            continue;
        }
        // Each row starts without the Pictures folder, so finding it afterwards proves that this
        // very call made it and not an earlier row.
        fs::remove_all(home + "/Pictures");
        const PictureFolder::Choice choice = PictureFolder::choose(c.answer, c.home, writable + "/");
        EXPECT_EQ(choice.source, c.expected) << c.what;
        EXPECT_EQ(choice.path, c.path) << c.what;
        if (c.expected == Source::HomePictures) {
            EXPECT_TRUE(fs::is_directory(home + "/Pictures")) << c.what << ": made when missing";
        }
    }
    fs::permissions(root + "readonly", fs::perms::owner_all);
}

TEST(PictureFolder, TheHomeFolderComesFromTheEnvironmentOrTheUserDatabase)
{
    const char* saved = std::getenv("HOME");
    // The value is copied before setenv(), which may invalidate the pointer getenv() returned.
    // Afterwards `saved` only tells whether HOME was set at all.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("HOME", "/home/somebody", 1);
    EXPECT_EQ(PictureFolder::homeFolder(), "/home/somebody");
    ::unsetenv("HOME");
    const std::string fromDatabase = PictureFolder::homeFolder();
    // The database's answer depends on the machine, so only its form is checked. The test for
    // empty comes first because front() on an empty string is undefined.
    EXPECT_TRUE(fromDatabase.empty() || fromDatabase.front() == '/') << fromDatabase;
    if (saved != nullptr) {
        ::setenv("HOME", previous.c_str(), 1);
    }
}

} // namespace
