/*
 * Checks how XdgUserDir::query runs an outside program and which of its answers it accepts. Each
 * test writes small shell scripts into a scratch directory and passes their paths in place of the
 * real tool, so the outcome does not depend on the desktop's settings.
 */
#include "platform/XdgUserDir.h"

#include "support/EngineFixture.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using platform::XdgUserDir;

// Stand-ins for xdg-user-dir: shell scripts with a known answer.
class XdgUserDirTest : public ::testing::Test
{
protected:
    std::string program(const std::string& name, const std::string& body)
    {
        const std::string path = _data.file(name);
        // The stream is a temporary that closes at the end of this statement. A script still open
        // for writing could not be executed.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    engine::test::TempDataDir _data;
    engine::test::LogCapture _log;
};

TEST_F(XdgUserDirTest, AnswersOnlyWithOneAbsolutePathOnOneLine)
{
    struct Case
    {
        const char* what;
        const char* body;
        std::optional<std::string> expected;
    };
    // The huge answer is 100000 slashes: it begins like an absolute path and has no line break, so
    // only its length can rule it out. The failing script prints a good path, so there the exit
    // status decides.
    const std::vector<Case> cases = {
        {"a folder", "echo /home/ana/Bilder", "/home/ana/Bilder"},
        {"a folder with spaces", "printf '/home/ana/My Pictures\\n'", "/home/ana/My Pictures"},
        {"without its newline", "printf /srv/pictures", "/srv/pictures"},
        {"a relative path", "echo Pictures", std::nullopt},
        {"two lines", "printf '/a\\n/b\\n'", std::nullopt},
        {"nothing", "true", std::nullopt},
        {"a failure, with an answer", "echo /home/ana; exit 1", std::nullopt},
        {"a huge answer", "head -c 100000 /dev/zero | tr '\\0' /", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XdgUserDir::query("PICTURES", program("xdg", c.body)), c.expected) << c.what;
    }
}

TEST_F(XdgUserDirTest, TheNameReachesTheProgramAsOneArgumentThatNoShellReads)
{
    // This file would appear if a shell read the name, either after the semicolon or inside the $(
    // ).
    const std::string marker = _data.file("ran");
    const std::string name = "PICTURES; touch " + marker + " $(touch " + marker + ")";
    // The script puts a slash in front so that its answer counts as absolute, and adds the
    // argument count, which must be 1 despite the spaces in the name.
    const std::string echo = program("echo-args", "printf '/%s|%s\\n' \"$1\" \"$#\"");
    EXPECT_EQ(XdgUserDir::query(name, echo), "/" + name + "|1");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(XdgUserDirTest, AMissingOrSilentProgramGivesNoAnswerInTime)
{
    EXPECT_EQ(XdgUserDir::query("PICTURES", _data.file("no-such-program")), std::nullopt);
    EXPECT_EQ(XdgUserDir::query("PICTURES", "vexel-no-such-program-on-the-path"), std::nullopt);
    // A program that never answers is killed once its time is up (here a tenth of a second).
    EXPECT_EQ(XdgUserDir::query("PICTURES", program("silent", "exec sleep 30"), 100), std::nullopt);
    // A program that could not be started gives no answer either; the log line shows that here the
    // time limit ended the wait.
    EXPECT_TRUE(_log.mentions("no answer within 100 ms"));
}

} // namespace
