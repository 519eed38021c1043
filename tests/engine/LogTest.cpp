/*
 * Checks that a log call is filtered by level, formatted as printf does, stripped of raw control
 * characters and handed to a sink, or to standard error when none is set. LogCapture collects the
 * lines where a test looks at level, tag and message separately; the other tests capture standard
 * error and compare the exact text. Level, sink and clock source are shared by the whole process,
 * so what a test sets stays in force until something changes it back. The last test swaps the
 * clock's source and restores it.
 */
#include "engine/base/Log.h"
#include "engine/base/Clock.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;
using engine::test::LogCapture;

TEST(Log, FormatsTagsAndDropsLinesBelowTheLevel)
{
    LogCapture capture(log::Level::Info);
    log::debug("ads", "hhh findMaxClickToServer %i ", 3);
    log::info("settings", "loaded %s", "store");
    log::error("atlas", "missing frame %s", "x.png");
    // The debug line is below Info and must be gone, which leaves two.
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::Info);
    EXPECT_EQ(capture.lines()[0].tag, "settings");
    EXPECT_EQ(capture.lines()[0].message, "loaded store");
    EXPECT_EQ(capture.lines()[1].level, log::Level::Error);

    // Lowering the level takes effect at once, with the capture still in place.
    log::setLevel(log::Level::Debug);
    log::debug("ads", "hhh findMaxClickToServer %i ", 3);
    EXPECT_EQ(capture.lines().back().message, "hhh findMaxClickToServer 3 ");

    // Long enough to overrun a modest fixed buffer: the message must arrive whole, down to the
    // final exclamation mark.
    const std::string longText(2000, 'x');
    log::warn("long", "%s!", longText.c_str());
    EXPECT_EQ(capture.lines().back().message, longText + "!");
}

TEST(Log, WritesTaggedLinesToStandardError)
{
    // No capture is installed here, so lines go to standard error; the level has to admit debug
    // for the second one to appear.
    log::setLevel(log::Level::Debug);
    testing::internal::CaptureStderr();
    log::warn("settings", "store file damaged: %s", "moved aside");
    log::debug("main", "hhh %i", 1);
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "[W] settings: store file damaged: moved aside\n[D] main: hhh 1\n");
}

// Outside text (a host's placement id, a file's contents, a server's error) cannot end a line
// early and forge the next one: control characters reach every output as escapes, and text
// without them is written as it was.
TEST(Log, ControlCharactersInTheMessageAreEscaped)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::string logged;
    };
    // The bytes C2 85 and E2 80 A8 are U+0085 and U+2028 in UTF-8, line ends beyond ASCII. Their
    // literals are split because a hex escape would otherwise swallow the letter b that follows.
    const std::vector<Case> cases = {
        {"line feed", "video\n[E] ads: forged", "video\\n[E] ads: forged"},
        {"carriage return and tab", "a\rb\tc", "a\\rb\\tc"},
        {"escape sequence and delete", "\x1b[2Jx\x7f", "\\x1b[2Jx\\x7f"},
        {"next line and line separator",
         "a\xc2\x85"
         "b\xe2\x80\xa8"
         "c",
         "a\\u0085b\\u2028c"},
        {"plain text, backslashes and other UTF-8 kept", "C:\\n \xc3\xa9\xe2\x82\xac",
         "C:\\n \xc3\xa9\xe2\x82\xac"},
    };
    LogCapture capture(log::Level::Debug);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text arrives as an argument, not in the format, so escaping has to cover what
        // formatting puts in.
        log::info("host", "placement id = %s", c.text.c_str());
        EXPECT_EQ(capture.lines().back().message, "placement id = " + c.logged);
    }

    // A null sink sends lines back to standard error, where the escaping must hold as well.
    log::setSink(nullptr);
    testing::internal::CaptureStderr();
    log::warn("host", "id %s", "x\n[E] forged: line");
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "[W] host: id x\\n[E] forged: line\n") << "one line on standard error";
}

TEST(Log, LevelComesFromTheEnvironment)
{
    // Read once, at the first use of the log in this process.
    setenv("VEXEL_LOG_LEVEL", "error", 1);
    // Holds only if nothing in this process has used the log or set a level earlier.
    EXPECT_EQ(log::getLevel(), log::Level::Error);
}

TEST(Clock, CanBeReplacedAndRestored)
{
    Clock::setSource([] { return int64_t{1700000000123}; });
    EXPECT_EQ(Clock::nowMilliseconds(), 1700000000123);
    // Whole seconds, with the remaining 123 milliseconds dropped.
    EXPECT_EQ(Clock::nowSeconds(), 1700000000);
    Clock::setSource(nullptr);
    EXPECT_GT(Clock::nowSeconds(), 1600000000) << "the system clock again";
}
